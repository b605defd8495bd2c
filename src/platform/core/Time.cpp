/*
 * Advances the game clock, held in one static state. BeginFrame moves the scaled and unscaled
 * clocks; from BeginFixedStep until EndFixedStep, deltaTime and time answer from the fixed clock
 * instead.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/ProcessState.h"

namespace hd {

Time::State Time::s{};

namespace {
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/core/Time", &Time::Reset);
}

float Time::deltaTime() { return s.in_fixed_step ? s.fixed_delta : s.delta; }

float Time::time() { return static_cast<float>(s.in_fixed_step ? s.fixed_time : s.time); }

void Time::Reset() { s = State{}; }

void Time::BeginFrame(double real_now, double real_delta) {
    s.realtime = real_now;
    // With the default maximum a 2 s frame counts as 1/3 s, and a negative one as 0; realtime
    // keeps the raw reading.
    double unscaled = std::clamp(real_delta, 0.0, static_cast<double>(s.maximum_delta));
    s.unscaled_delta = static_cast<float>(unscaled);
    s.unscaled_time += unscaled;
    s.delta = static_cast<float>(unscaled * s.time_scale);
    s.time += s.delta;
}

void Time::BeginFixedStep() {
    s.in_fixed_step = true;
    s.fixed_time += s.fixed_delta;
}

void Time::EndFixedStep() { s.in_fixed_step = false; }

}  // namespace hd
