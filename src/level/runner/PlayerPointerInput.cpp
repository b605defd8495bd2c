#include "level/runner/PlayerPointerInput.h"

#include "platform/app/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace {

using hd::eKeyCode;
using hd::eTouchPhase;

// The drag a direction key stands for, as a share of the screen width: wide enough that a side
// key turns fully sideways and two keys give the diagonal.
constexpr float kKeyDragShare = 0.5f;

constexpr eKeyCode kForwardKeys[] = {eKeyCode::W, eKeyCode::UpArrow};
constexpr eKeyCode kBackKeys[] = {eKeyCode::S, eKeyCode::DownArrow};
constexpr eKeyCode kRightKeys[] = {eKeyCode::D, eKeyCode::RightArrow};
constexpr eKeyCode kLeftKeys[] = {eKeyCode::A, eKeyCode::LeftArrow};

template <size_t N>
bool AnyHeld(const eKeyCode (&keys)[N]) {
    for (eKeyCode k : keys)
        if (hd::Input::GetKey(k)) return true;
    return false;
}

template <size_t N>
int Presses(const eKeyCode (&keys)[N]) {
    int n = 0;
    for (eKeyCode k : keys) n += hd::Input::GetKeyDown(k);
    return n;
}

struct PointerNow {
    eTouchPhase phase;
    hd::Vector3 position;
};

PointerNow Primary() {
    if (hd::Input::touchCount() == 1) {
        // That touch's own place too: a second finger left down after the first was lifted
        // steers from where it is, not from where the first one left the pointer.
        const hd::Touch t = hd::Input::GetTouch(0);
        return {t.phase, {t.position.x, t.position.y, 0.0f}};
    }
    const hd::Vector3 p = hd::Input::mousePosition();
    if (hd::Input::GetMouseButtonDown(0)) return {eTouchPhase::Began, p};
    if (hd::Input::GetMouseButton(0)) return {eTouchPhase::Moved, p};
    if (hd::Input::GetMouseButtonUp(0)) return {eTouchPhase::Ended, p};
    return {eTouchPhase::Canceled, p};
}

bool IsHeld(eTouchPhase phase) {
    return phase == eTouchPhase::Began || phase == eTouchPhase::Moved || phase == eTouchPhase::Stationary;
}

}  // namespace

PlayerInputFrame PlayerInputFrame::Read() {
    PlayerInputFrame f;
    const PointerNow pointer = Primary();
    f.phase = pointer.phase;
    f.pointer = pointer.position;
    f.screen = {static_cast<float>(hd::Screen::width()), static_cast<float>(hd::Screen::height())};
    const bool forward = AnyHeld(kForwardKeys), back = AnyHeld(kBackKeys);
    const bool right = AnyHeld(kRightKeys), left = AnyHeld(kLeftKeys);
    f.keys = {static_cast<float>(right) - static_cast<float>(left),
              static_cast<float>(forward) - static_cast<float>(back)};
    f.direction_key_held = forward || back || right || left;
    f.key_presses = hd::Input::GetKeyDown(eKeyCode::Space) + Presses(kForwardKeys) + Presses(kBackKeys) +
                    Presses(kRightKeys) + Presses(kLeftKeys);
    return f;
}

eTouchPhase PlayerPointerInput::GetTouchPhase() {
    return Primary().phase;
}

void PlayerPointerInput::PollFrame() {
    if (_polled_frame == hd::Time::frameCount()) return;
    PollFrame(PlayerInputFrame::Read());
}

void PlayerPointerInput::PollFrame(const PlayerInputFrame& frame) {
    _polled_frame = hd::Time::frameCount();
    _last = frame;
    _pending.fresh = true;
    if (frame.phase == eTouchPhase::Began) {
        _pending.began = true;
        _pending.began_at = frame.pointer;
        _pending.ended = false;
        ++_pending.taps;
    } else if (frame.phase == eTouchPhase::Ended) {
        _pending.ended = true;
    }
    _pending.taps += frame.key_presses;
}

PlayerStep PlayerPointerInput::Step(hd::Vector3 forward) {
    PollFrame();
    RunnerSteer steer = Pointer(forward);
    if (_tracker.isTracking()) {
        _keys_steering = false;
    } else if (_last.direction_key_held) {
        const hd::Vector2 drag = _last.keys * (_last.screen.x * kKeyDragShare);
        steer = {true, PlayerTouchTracker::DragDirection(drag, _last.screen, _tracker.directionCorrection(),
                                                         forward)};
        _keys_steering = true;
    } else if (_keys_steering) {
        // Letting go of the keys stops the runner as lifting the finger does.
        _keys_steering = false;
        steer = {false, hd::Vector3::zero()};
    }
    PlayerStep out{steer.move, steer.wanted_direction, _pending.taps};
    _pending = {};
    return out;
}

RunnerSteer PlayerPointerInput::Pointer(hd::Vector3 forward) {
    RunnerSteer steer;
    auto poll = [&](eTouchPhase phase, hd::Vector3 at) {
        RunnerSteer s = _tracker.Poll(phase, at, _last.screen, forward);
        steer.move = s.move;
        if (s.wanted_direction) steer.wanted_direction = s.wanted_direction;
    };
    if (!_pending.fresh) {
        // A second step in one frame: the pointer is where it was, still held or still up.
        poll(IsHeld(_last.phase) ? eTouchPhase::Stationary : eTouchPhase::Canceled, _last.pointer);
        return steer;
    }
    // The frames since the last step, folded: the last touch that began, then how it is now.
    if (_pending.began) poll(eTouchPhase::Began, _pending.began_at);
    if (_last.phase == eTouchPhase::Moved || _last.phase == eTouchPhase::Stationary)
        poll(_last.phase, _last.pointer);
    else if (_pending.ended)
        poll(eTouchPhase::Ended, _last.pointer);
    else if (_last.phase != eTouchPhase::Began)
        poll(eTouchPhase::Canceled, _last.pointer);
    return steer;
}
