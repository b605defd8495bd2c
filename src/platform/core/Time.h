#pragma once
#include <cstdint>

namespace hd {

/// The game clock. In a window it follows the real clock; in a headless run it is virtual and
/// each frame advances it by one target-frame interval, so runs are fast and repeatable.
/// Inside a fixed step, deltaTime and time report the fixed step's values.
class Time {
public:
    /// Scaled seconds of the current frame (of the step, inside a fixed step).
    static float deltaTime();
    static float unscaledDeltaTime() { return s.unscaled_delta; }
    /// Scaled seconds since start (the fixed clock inside a fixed step).
    static float time();
    static float unscaledTime() { return static_cast<float>(s.unscaled_time); }
    static float fixedTime() { return static_cast<float>(s.fixed_time); }
    static float fixedDeltaTime() { return s.fixed_delta; }
    static void setFixedDeltaTime(float v) { s.fixed_delta = v; }
    static float timeScale() { return s.time_scale; }
    static void setTimeScale(float v) { s.time_scale = v < 0.0f ? 0.0f : v; }
    /// Seconds since start on the run's real clock (virtual in a headless run); ignores time scale.
    static float realtimeSinceStartup() { return static_cast<float>(s.realtime); }
    static int64_t frameCount() { return s.frame_count; }
    static bool inFixedTimeStep() { return s.in_fixed_step; }
    /// Frames per second the loop aims for; it also sets the headless frame interval.
    static int targetFrameRate() { return s.target_frame_rate; }
    static void setTargetFrameRate(int fps) { s.target_frame_rate = fps > 0 ? fps : 30; }
    /// Longest frame the game clock accepts; longer real frames are cut to it.
    static float maximumDeltaTime() { return s.maximum_delta; }

    // Driven by the engine loop.
    static void Reset();
    static void BeginFrame(double real_now, double real_delta);
    static void BeginFixedStep();
    static void EndFixedStep();
    static void EndFrame() { ++s.frame_count; }

private:
    struct State {
        float delta = 0.0f, unscaled_delta = 0.0f, fixed_delta = 0.02f, time_scale = 1.0f;
        float maximum_delta = 1.0f / 3.0f;
        double time = 0.0, unscaled_time = 0.0, fixed_time = 0.0, realtime = 0.0;
        int64_t frame_count = 0;
        int target_frame_rate = 30;
        bool in_fixed_step = false;
    };
    static State s;
};

}  // namespace hd
