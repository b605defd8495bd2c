#pragma once
#include <cstdint>
#include <map>

#include "platform/input/InputSource.h"

namespace hd {

/// Input played from a script of frames, for tests and bots: presses, drags and releases of the
/// primary pointer, extra fingers and keys. Frames are Time::frameCount() values.
class ScriptedInput final : public InputSource {
public:
    ScriptedInput& Press(int64_t frame, Vector2 position);
    ScriptedInput& Move(int64_t frame, Vector2 position);
    ScriptedInput& Release(int64_t frame, Vector2 position);
    /// Pressed at `from_frame` at `from`, moved in a straight line each frame, released at `to_frame` at
    /// `to`.
    ScriptedInput& Drag(int64_t from_frame, int64_t to_frame, Vector2 from, Vector2 to);
    /// Pressed at `frame`, released on the next.
    ScriptedInput& Tap(int64_t frame, Vector2 position);
    /// Another finger (ids of the platform's kind, any number but the primary's).
    ScriptedInput& FingerDown(int64_t frame, long long finger, Vector2 position);
    ScriptedInput& FingerMove(int64_t frame, long long finger, Vector2 position);
    ScriptedInput& FingerUp(int64_t frame, long long finger, Vector2 position);
    ScriptedInput& KeyDown(int64_t frame, eKeyCode key);
    ScriptedInput& KeyUp(int64_t frame, eKeyCode key);
    /// Down at `frame`, up on the next.
    ScriptedInput& KeyPress(int64_t frame, eKeyCode key);

    /// The last frame the script acts in (-1 when empty).
    int64_t lastFrame() const { return _events.empty() ? -1 : _events.rbegin()->first; }
    void Poll(int64_t frame, std::vector<InputEvent>& out) override;

private:
    ScriptedInput& Add(int64_t frame, InputEvent e);
    std::multimap<int64_t, InputEvent> _events;
};

}  // namespace hd
