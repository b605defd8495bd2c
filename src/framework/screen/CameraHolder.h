#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/part/Singleton.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace NUK {

/// Finds cameras by the name of their scene object ("MainCamera"). The first camera registered
/// under a name keeps it.
class CameraHolder : public Singleton<CameraHolder> {
public:
    static constexpr std::string_view kFullName = "NUK.CameraHolder";

    /// Cameras registered under their object's name when the holder starts.
    std::vector<hd::Ref<hd::Camera>>& cameras() { return _cameras; }
    void Register(const std::string& object_name, hd::Camera* camera);
    /// Null when no camera has that name (or it is gone).
    hd::Camera* GetCamera(std::string_view object_name) const;
    /// Activates or deactivates the named camera's object, if known.
    void SetActiveCamera(std::string_view object_name, bool is_enable);

    void Start() override;

private:
    std::map<std::string, hd::Ref<hd::Camera>, std::less<>> _camera_table;
    std::vector<hd::Ref<hd::Camera>> _cameras;
};

/// Registers the camera on its own object with the holder, under the object's name, at start.
class CameraHolderChild : public hd::ComponentT<CameraHolderChild> {
public:
    hd::Camera* camera() const { return _camera.get(); }
    void Awake() override;
    void Start() override;
    void OnCloned(const hd::CloneMap& map) override { map.Remap(_camera); }

private:
    hd::Ref<hd::Camera> _camera;
};

/// Copies a target camera's orthographic size to its own camera in every late phase.
class OrthographicSizeSync : public hd::ComponentT<OrthographicSizeSync> {
public:
    void setTargetCamera(hd::Camera* c) { _target_camera = c; }
    hd::Camera* targetCamera() const { return _target_camera.get(); }
    void setCamera(hd::Camera* c) { _camera = c; }
    hd::Camera* camera() const { return _camera.get(); }
    void LateUpdate() override;
    void OnCloned(const hd::CloneMap& map) override {
        map.Remap(_target_camera);
        map.Remap(_camera);
    }

private:
    hd::Ref<hd::Camera> _target_camera;
    hd::Ref<hd::Camera> _camera;
};

}  // namespace NUK
