#pragma once
#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/render/Camera.h"

namespace NUK {

/// Keeps the horizontal extent of a target resolution visible on narrower screens by growing a
/// camera's orthographic size or field of view; applies once in its first frame.
class CameraScaler : public hd::ComponentT<CameraScaler> {
public:
    hd::Vector2 targetResolution() const { return _target_resolution; }
    void setTargetResolution(hd::Vector2 r) { _target_resolution = r; }
    hd::Camera* camera() const { return _camera.get(); }
    void setCamera(hd::Camera* c) { _camera = c; }
    /// The size (orthographic) or vertical field of view (perspective) meant for the target shape.
    float GetDefaultSize() const { return _default_size; }
    /// Stores a new default size and applies the rule at once.
    void SetDefaultSize(float size);
    /// The rule for a screen of that size.
    void Apply(hd::Vector2 screen_size);

    void Awake() override;
    void Update() override;
    void OnCloned(const hd::CloneMap& map) override { map.Remap(_camera); }

private:
    void TakeDefaultSize();

    hd::Vector2 _target_resolution{1920.0f, 1080.0f};
    hd::Ref<hd::Camera> _camera;
    float _default_size = 0.0f;
    bool _configured = false;
};

}  // namespace NUK
