/*
 * Advances a tween's time on each update and applies the value for the normalised time. Reset and
 * Awake prepare the starting point; Update first waits out the delay, then moves the time and
 * handles the end of a pass by play type.
 */
#include "framework/tween/Tween.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace NUK {

void Tween::Configure() {
    _configured = true;
    FindTargets(true);
}

void Tween::DrawRandomStart() {
    _current_delay = hd::Random::Range(0.0f, _delay);
    _current_time = hd::Random::Range(0.0f, _duration);
}

float Tween::Progress() const {
    if (_duration > 0.0f) return _current_time / _duration;
    // A pass without length has no middle: it is at its start until its time moves, then at its end.
    if (_is_reverse) return _current_time < 0.0f ? 0.0f : 1.0f;
    return _current_time > 0.0f ? 1.0f : 0.0f;
}

// With random play the direction is set but does not affect the starting time. Otherwise the delay
// starts over from 0.
void Tween::Reset(bool is_reverse) {
    _is_reverse = is_reverse;
    if (_is_random_play) {
        DrawRandomStart();
    } else {
        _current_time = is_reverse ? _duration : 0.0f;
        _current_delay = 0.0f;
    }
    ApplyCurrent();
}

void Tween::Play(bool is_reverse) {
    Reset(is_reverse);
    setEnabled(true);
}

void Tween::Awake() {
    // Configuring again would overwrite from and to with the target's current value.
    if (!_configured) Configure();
    if (_is_random_play) DrawRandomStart();
}

void Tween::Update() {
    const float dt = _is_ignore_timescale ? hd::Time::unscaledDeltaTime() : hd::Time::deltaTime();
    // The delay counts up to _delay while the starting value is held; the update that completes it
    // does not yet move the time.
    if (_current_delay < _delay) {
        _current_delay += dt;
        ApplyCurrent();
        return;
    }
    _current_time += _is_reverse ? -dt : dt;
    switch (_play_type) {
        case ePlayType::PlayOnce:
            if (!_is_reverse && _current_time > _duration) {
                _current_time = _duration;
                EvaluateValue(1.0f);
                // Disabled before the event, so a handler that calls Play leaves the tween
                // running.
                setEnabled(false);
                _on_finished.Invoke();
                return;
            }
            if (_is_reverse && _current_time < 0.0f) {
                _current_time = 0.0f;
                EvaluateValue(0.0f);
                setEnabled(false);
                _on_finished.Invoke();
                return;
            }
            break;
        case ePlayType::Loop:
            if (!_is_reverse && _current_time > _duration) {
                // Carries the overshoot into the next pass: with a duration of 1, a time of 1.05
                // goes on at 0.05.
                _current_time -= _duration;
                _on_finished.Invoke();
            } else if (_is_reverse && _current_time < 0.0f) {
                _current_time += _duration;
                _on_finished.Invoke();
            }
            break;
        case ePlayType::PingPong:
            if ((!_is_reverse && _current_time > _duration) || (_is_reverse && _current_time < 0.0f)) {
                // The time stays where it is and runs back from there.
                _is_reverse = !_is_reverse;
                _on_finished.Invoke();
            }
            break;
    }
    ApplyCurrent();
}

}  // namespace NUK
