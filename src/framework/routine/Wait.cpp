/*
 * Creates routines that yield on each step until enough time has passed on either the scaled or
 * the real-time clock.
 */
#include "framework/routine/Wait.h"

#include "platform/core/Time.h"

namespace NUK {
namespace {

class TimedWait final : public PlainRoutine {
public:
    TimedWait(float duration, bool unscaled) : _duration(duration), _unscaled(unscaled) {}
    bool Step() override {
        if (_finished) return false;
        float now = _unscaled ? hd::Time::realtimeSinceStartup() : hd::Time::time();
        if (!_started) {
            _started = true;
            _start = now;
        }
        // With a start of 2.0 and a duration of 0.5, a step at 2.3 yields and one at 2.6 finishes;
        // the overshoot depends on when steps come.
        if (now - _start >= _duration) {
            _finished = true;
            return false;
        }
        return true;
    }

private:
    float _duration;
    bool _unscaled;
    bool _started = false;
    bool _finished = false;
    float _start = 0.0f;
};

}  // namespace

Routine Wait::Seconds(float duration) { return std::make_shared<TimedWait>(duration, false); }

Routine Wait::SecondsUnscaledTime(float duration) { return std::make_shared<TimedWait>(duration, true); }

}  // namespace NUK
