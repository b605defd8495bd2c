/*
 * Computes one uniform scale, either a fixed setting or a mix of the screen's width and height
 * ratios to the reference.
 */
#include "platform/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"

namespace hd {

float CanvasScaler::ScaleFactorFor(Vector2 screen) const {
    if (_scale_mode == eScaleMode::ConstantPixelSize) return _constant_scale > 0.0f ? _constant_scale : 1.0f;
    // Guards the divisions and logarithms below.
    if (_reference_resolution.x <= 0.0f || _reference_resolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f)
        return 1.0f;
    const float sx = screen.x / _reference_resolution.x;
    const float sy = screen.y / _reference_resolution.y;
    switch (_match_mode) {
        case eScreenMatchMode::Expand: return std::min(sx, sy);
        case eScreenMatchMode::Shrink: return std::max(sx, sy);
        case eScreenMatchMode::MatchWidthOrHeight: break;
    }
    // With sx = 2, sy = 1 and a match of 0.5 the log is 0.5 and the scale about 1.41.
    const float log_scale = Mathf::Lerp(std::log2(sx), std::log2(sy), _match);
    return std::pow(2.0f, log_scale);
}

}  // namespace hd
