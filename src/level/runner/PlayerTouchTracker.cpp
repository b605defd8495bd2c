/*
 * Converts a held pointer into a run flag and a world direction. Poll is driven once per input
 * sample: the first held sample fixes the start point, and later ones measure the drag from it
 * through DragDirection, which keeps no state. StopTracking drops the start point, so the next
 * held sample sets a new one.
 */
#include "level/runner/PlayerTouchTracker.h"

#include <algorithm>
#include <cmath>

namespace {
// A drag shorter than this share of the screen on an axis does not count on it.
constexpr float kDeadZoneDivisor = 50.0f;
}  // namespace

RunnerSteer PlayerTouchTracker::Poll(hd::eTouchPhase phase, hd::Vector3 pointer, hd::Vector2 screen,
                                     hd::Vector3 forward) {
    _prev_touch_phase = phase;
    switch (phase) {
        case hd::eTouchPhase::Began:
            Begin(pointer);
            return {true, forward};
        case hd::eTouchPhase::Moved:
        case hd::eTouchPhase::Stationary: {
            // A hold can arrive without Began, for instance after StopTracking; starting here
            // makes the first drag zero, so the runner keeps its forward instead of jumping.
            if (!_is_input_start) Begin(pointer);
            _prev_touch_end_pos = _touch_end_pos;
            _touch_end_pos = pointer;
            const hd::Vector3 d = _touch_end_pos - _touch_start_pos;
            return {true, DragDirection({d.x, d.y}, screen, _direction_correction, forward)};
        }
        case hd::eTouchPhase::Ended:
            StopTracking();
            return {false, hd::Vector3::zero()};
        case hd::eTouchPhase::Canceled:
            break;
    }
    // Tracking survives a cancel, so a later held sample still measures from the old start point.
    return {false, std::nullopt};
}

hd::Vector3 PlayerTouchTracker::DragDirection(hd::Vector2 drag, hd::Vector2 screen,
                                              float direction_correction, hd::Vector3 forward) {
    const float dead_x = screen.x / kDeadZoneDivisor;
    const float dead_y = screen.y / kDeadZoneDivisor;
    const bool small_x = std::fabs(drag.x) < dead_x;
    const bool small_y = std::fabs(drag.y) < dead_y;
    if (small_x && small_y) return forward;
    if (small_x) drag.x = 0.0f;
    if (small_y) drag.y = 0.0f;
    // The bias fades as the sideways drag grows. With width 1000 and correction 10 it starts at
    // 100, so a drag of (30, 40) gains 70 and becomes (30, 110), mostly forward; from 100 pixels
    // sideways nothing is added. Downward drags skip it, or a short pull back would turn forward.
    if (drag.y >= 0.0f) drag.y += std::max(screen.x / direction_correction - std::fabs(drag.x), 0.0f);
    const hd::Vector2 n = drag.normalized();
    return {n.x, 0.0f, n.y};
}

void PlayerTouchTracker::StopTracking() {
    // Every position is set afresh when a touch begins, so all of them can go.
    _is_input_start = false;
    _touch_start_pos = _touch_end_pos = _prev_touch_end_pos = hd::Vector3::zero();
}

void PlayerTouchTracker::Begin(hd::Vector3 pointer) {
    _touch_start_pos = _touch_end_pos = _prev_touch_end_pos = pointer;
    _is_input_start = true;
}
