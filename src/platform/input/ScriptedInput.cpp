/*
 * Builds a script of input events keyed by frame and hands them out one frame at a time. The
 * press, drag, finger and key builders all end in Add, which returns the script itself so that
 * calls can be chained. Poll reads the same map and removes nothing, so a frame asked for twice
 * yields its events twice.
 */
#include "platform/input/ScriptedInput.h"

namespace hd {

using eType = InputEvent::eType;

ScriptedInput& ScriptedInput::Add(int64_t frame, InputEvent e) {
    // A multimap inserts an equal key after the existing ones, so the events of one frame play in
    // the order they were added.
    _events.emplace(frame, e);
    return *this;
}

ScriptedInput& ScriptedInput::Press(int64_t f, Vector2 p) {
    return Add(f, {eType::PointerDown, 0, p});
}
ScriptedInput& ScriptedInput::Move(int64_t f, Vector2 p) {
    return Add(f, {eType::PointerMove, 0, p});
}
ScriptedInput& ScriptedInput::Release(int64_t f, Vector2 p) {
    return Add(f, {eType::PointerUp, 0, p});
}

// From frame 10 to 14 this presses at 10, moves at 11, 12 and 13 with t = 0.25, 0.5 and 0.75, and
// releases at 14.
ScriptedInput& ScriptedInput::Drag(int64_t from_frame, int64_t to_frame, Vector2 from, Vector2 to) {
    Press(from_frame, from);
    for (int64_t f = from_frame + 1; f < to_frame; ++f) {
        float t = static_cast<float>(f - from_frame) / static_cast<float>(to_frame - from_frame);
        Move(f, Vector2::LerpUnclamped(from, to, t));
    }
    // With to_frame at or before from_frame there are no moves, and the release still comes one
    // frame after the press.
    return Release(std::max(to_frame, from_frame + 1), to);
}

ScriptedInput& ScriptedInput::Tap(int64_t f, Vector2 p) {
    Press(f, p);
    return Release(f + 1, p);
}

ScriptedInput& ScriptedInput::FingerDown(int64_t f, long long id, Vector2 p) {
    return Add(f, {eType::TouchDown, id, p});
}
ScriptedInput& ScriptedInput::FingerMove(int64_t f, long long id, Vector2 p) {
    return Add(f, {eType::TouchMove, id, p});
}
ScriptedInput& ScriptedInput::FingerUp(int64_t f, long long id, Vector2 p) {
    return Add(f, {eType::TouchUp, id, p});
}

ScriptedInput& ScriptedInput::KeyDown(int64_t f, eKeyCode k) {
    return Add(f, {eType::KeyDown, 0, {}, k});
}
ScriptedInput& ScriptedInput::KeyUp(int64_t f, eKeyCode k) {
    return Add(f, {eType::KeyUp, 0, {}, k});
}
ScriptedInput& ScriptedInput::KeyPress(int64_t f, eKeyCode k) {
    KeyDown(f, k);
    return KeyUp(f + 1, k);
}

void ScriptedInput::Poll(int64_t frame, std::vector<InputEvent>& out) {
    auto [lo, hi] = _events.equal_range(frame);
    for (auto it = lo; it != hi; ++it) out.push_back(it->second);
}

}  // namespace hd
