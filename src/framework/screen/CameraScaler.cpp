/*
 * Awake captures the camera's own size, and Apply derives each new size from that stored value, so
 * repeated calls do not compound. Update applies the rule for the current screen and then disables
 * the component; SetDefaultSize does not wait for Update.
 */
#include "framework/screen/CameraScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

namespace NUK {

void CameraScaler::TakeDefaultSize() {
    _configured = true;
    if (!_camera) _camera = GetComponent<hd::Camera>();
    if (hd::Camera* c = _camera.get())
        _default_size = c->orthographic ? std::max(c->orthographicSize, 0.1f) : c->fieldOfView;
}

void CameraScaler::Awake() {
    if (!_configured) TakeDefaultSize();
}

void CameraScaler::SetDefaultSize(float size) {
    _default_size = size;
    Apply({static_cast<float>(hd::Screen::width()), static_cast<float>(hd::Screen::height())});
}

void CameraScaler::Apply(hd::Vector2 screen) {
    hd::Camera* c = _camera.get();
    if (!c || screen.y <= 0.0f || _target_resolution.y <= 0.0f || _target_resolution.x <= 0.0f) return;
    // Example: a 1440x1080 screen against 1920x1080 gives r = 0.75, so an orthographic size of 5
    // grows to 6.67.
    const float r = (screen.x / screen.y) / (_target_resolution.x / _target_resolution.y);
    if (r > 1.0f) {
        c->orthographicSize = _default_size;
        c->fieldOfView = _default_size;
    } else if (c->orthographic) {
        c->orthographicSize = _default_size / r;
    } else {
        // Width follows the tangent of half the angle, so r divides there: 60 degrees at r = 0.75
        // becomes about 75.2.
        c->fieldOfView = 2.0f * std::abs(std::atan(std::tan(_default_size * hd::Mathf::PI / 360.0f) / r)) * hd::Mathf::Rad2Deg;
    }
}

void CameraScaler::Update() {
    Apply({static_cast<float>(hd::Screen::width()), static_cast<float>(hd::Screen::height())});
    setEnabled(false);
}

}  // namespace NUK
