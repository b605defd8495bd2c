/*
 * Each update turns an object along the offset from the camera to it, so its forward points away
 * from the camera. The camera is looked up by name only while no transform is held.
 */
#include "level/camera/LookToCamera.h"

#include "framework/screen/CameraHolder.h"
#include "platform/core/CloneMap.h"
#include "platform/math/Quaternion.h"

void LookToCamera::Update() {
    if (!_camera_transform) {
        hd::Camera* camera = NUK::CameraHolder::instance()->GetCamera(_camera_name);
        if (!camera) {
            setEnabled(false);
            return;
        }
        _camera_transform = camera->transform();
    }
    hd::Transform* own = _transform ? _transform.get() : transform();
    const hd::Vector3 d = own->position() - _camera_transform->position();
    const hd::Vector3 yz{0.0f, d.y, d.z};
    hd::Vector3 look;
    switch (_tyep) {
        case eType::BillBoard:
            look = d;
            break;
        case eType::XAxisBillBoard:
            look = yz;
            break;
        // The unit offset plus +z halves the angle: (3, 0, 4) gives (0.6, 0, 0.8), then (0.6, 0,
        // 1.8), about 18 degrees off +z instead of 37.
        case eType::SoftBillBoard:
            look = d.normalized() + hd::Vector3::forward();
            break;
        case eType::SoftXAxisBillBoard:
            look = yz.normalized() + hd::Vector3::forward();
            break;
    }
    // The object sits on the camera, or the soft blend cancels out: keep the last turn.
    if (look.sqrMagnitude() < 1e-8f) return;
    own->setRotation(hd::Quaternion::LookRotation(look));
}

void LookToCamera::OnCloned(const hd::CloneMap& map) {
    map.Remap(_transform);
    map.Remap(_camera_transform);
}
