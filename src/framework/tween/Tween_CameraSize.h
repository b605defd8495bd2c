/*
 * Blends a camera's orthographic size between two values. The camera is looked up on the object
 * when first needed and then kept in a reference.
 */
#pragma once
#include "framework/tween/TweenValue.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

namespace NUK {

/// Zooms the camera on the object (its orthographic size).
class Tween_CameraSize : public TweenValue<Tween_CameraSize, float> {
public:
    Tween_CameraSize() : TweenValue(0.0f, 0.0f) {}
    hd::Camera* camera() const { return _camera.get(); }
    void Apply(float size) {
        // Passes false so that a late lookup does not overwrite from and to in the middle of a
        // run. Without a camera nothing is written and the next call looks again.
        if (!_camera) FindTargets(false);
        if (hd::Camera* c = _camera.get()) c->orthographicSize = size;
    }
    void OnCloned(const hd::CloneMap& map) override { map.Remap(_camera); }

protected:
    void FindTargets(bool take_values) override {
        if (!_camera) _camera = GetComponent<hd::Camera>();
        if (take_values && _camera) TakeValues(_camera->orthographicSize);
    }

private:
    hd::Ref<hd::Camera> _camera;
};

}  // namespace NUK
