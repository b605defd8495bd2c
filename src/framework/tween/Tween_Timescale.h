#pragma once
#include "framework/tween/TweenValue.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace NUK {

/// Slows or speeds the game clock; the factor is clamped to [0, 1] and the tween itself runs
/// on real time.
class Tween_Timescale : public TweenValue<Tween_Timescale, float> {
public:
    Tween_Timescale() : TweenValue(1.0f, 1.0f) {}
    void UpdateValue(float value) override {
        hd::Time::setTimeScale(TweenLerp(from(), to(), hd::Mathf::Clamp01(value)));
    }
    void Apply(float) {}

protected:
    void FindTargets(bool take_values) override {
        if (take_values) setIsIgnoreTimescale(true);
    }
};

}  // namespace NUK
