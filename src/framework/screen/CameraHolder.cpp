/*
 * Keeps a table of cameras by object name, filled at start from the holder's own list and by child
 * components that enter themselves, and copies one camera's orthographic size to another.
 */
#include "framework/screen/CameraHolder.h"

#include "platform/core/GameObject.h"

namespace NUK {

void CameraHolder::Register(const std::string& object_name, hd::Camera* camera) {
    if (!camera) return;
    // The first registration wins; a stale entry (its camera destroyed) gives way.
    auto it = _camera_table.find(object_name);
    if (it != _camera_table.end() && it->second) return;
    _camera_table[object_name] = camera;
}

// Gives null for an unknown name and for a camera destroyed since it was registered.
hd::Camera* CameraHolder::GetCamera(std::string_view object_name) const {
    auto it = _camera_table.find(object_name);
    return it == _camera_table.end() ? nullptr : it->second.get();
}

void CameraHolder::SetActiveCamera(std::string_view object_name, bool is_enable) {
    // This switches the whole object and leaves the table entry, so a camera turned off can still
    // be found and turned on again.
    if (hd::Camera* c = GetCamera(object_name)) c->gameObject()->SetActive(is_enable);
}

void CameraHolder::Start() {
    for (const auto& ref : _cameras)
        if (hd::Camera* c = ref.get()) Register(c->gameObject()->name(), c);
}

void CameraHolderChild::Awake() {
    if (!_camera) _camera = GetComponent<hd::Camera>();
}

void CameraHolderChild::Start() { CameraHolder::instance()->Register(gameObject()->name(), _camera.get()); }

void OrthographicSizeSync::LateUpdate() {
    hd::Camera* target = _target_camera.get();
    hd::Camera* own = _camera.get();
    if (target && own) own->orthographicSize = target->orthographicSize;
}

}  // namespace NUK
