#pragma once
#include <algorithm>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"

namespace NUK {

/// Drives one property of a target from a start value to an end value along a curve over a
/// duration. A tween plays while it is enabled; its group name lets screens play, stop and
/// wait for many tweens at once (see TweenUtility).
class Tween : public hd::Component {
public:
    enum class ePlayType { PlayOnce = 0, Loop = 1, PingPong = 2 };

    static constexpr hd::Vector3 VECTOR3_ZERO{0.0f, 0.0f, 0.0f};
    static constexpr hd::Vector3 VECTOR3_ONE{1.0f, 1.0f, 1.0f};

    /// Sets the direction, puts the time at the start (the end when reversed; a random point with
    /// random play) and applies that value. Playing or not is left as it was.
    void Reset(bool is_reverse);
    /// Reset, then play.
    void Play(bool is_reverse);

    /// Applies the curve's factor to the target: (1 − v) × from + v × to, not clamped.
    virtual void UpdateValue(float value) = 0;
    /// Evaluates the curve at normalised time t and applies the result.
    virtual void EvaluateValue(float t) { UpdateValue(_curve.Evaluate(t)); }
    /// First set-up: looks up the targets not set on this object and takes from and to from the
    /// target's current value. Layout loading and the first Awake call it once.
    void Configure();

    ePlayType playType() const { return _play_type; }
    void setPlayType(ePlayType t) { _play_type = t; }
    float duration() const { return _duration; }
    /// A duration of 0 (or less, stored as 0) ends the pass at the first update that moves time.
    void setDuration(float d) { _duration = std::max(d, 0.0f); }
    const hd::AnimationCurve& curve() const { return _curve; }
    void setCurve(hd::AnimationCurve c) { _curve = std::move(c); }
    float delay() const { return _delay; }
    void setDelay(float d) { _delay = d; }
    const std::string& groupName() const { return _group_name; }
    void setGroupName(std::string g) { _group_name = std::move(g); }
    bool isReverse() const { return _is_reverse; }
    void setIsReverse(bool r) { _is_reverse = r; }
    float currentTime() const { return _current_time; }
    float currentDelay() const { return _current_delay; }
    bool isIgnoreTimescale() const { return _is_ignore_timescale; }
    void setIsIgnoreTimescale(bool v) { _is_ignore_timescale = v; }
    /// Kept for layouts; whether a tween runs from the start is its initial enabled state.
    bool isPlayOnAwake() const { return _is_play_on_awake; }
    void setIsPlayOnAwake(bool v) { _is_play_on_awake = v; }
    bool isRandomPlay() const { return _is_random_play; }
    void setIsRandomPlay(bool v) { _is_random_play = v; }
    /// Raised at each end of a pass: the end of a one-shot, every loop, every ping-pong turn.
    hd::Event<>& onFinished() { return _on_finished; }

    void Awake() override;
    void Update() override;

protected:
    Tween() = default;
    Tween(const Tween&) = default;
    /// Looks up the targets that are not set; with take_values also sets from and to.
    virtual void FindTargets(bool take_values) = 0;

private:
    /// The current time normalised to the pass.
    float Progress() const;
    void ApplyCurrent() { EvaluateValue(Progress()); }
    void DrawRandomStart();

    ePlayType _play_type = ePlayType::PlayOnce;
    float _duration = 1.0f;
    hd::AnimationCurve _curve = hd::AnimationCurve::EaseInOut();
    float _delay = 0.0f;
    std::string _group_name;
    bool _is_reverse = false;
    float _current_time = 0.0f;
    float _current_delay = 0.0f;
    bool _is_ignore_timescale = false;
    bool _is_play_on_awake = false;
    bool _is_random_play = false;
    bool _configured = false;
    hd::Event<> _on_finished;
};

}  // namespace NUK
