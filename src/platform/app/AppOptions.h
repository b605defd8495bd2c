#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace hd {

/// What the command line asked for.
struct AppOptions {
    bool headless = false;
    /// No sound card: the game plays on the silent null device.
    bool mute = false;
    /// Each frame advances the clock by exactly one frame interval, as a headless run does, while
    /// frames still never run ahead of real time: window tests see the same poses on a slow machine.
    bool steady_clock = false;
    /// Persistent data folder; empty means the default (see Paths::DefaultDataDir).
    std::string data_dir;
    uint32_t seed = 0;
    /// Frames to run before quitting; none means until the window closes.
    std::optional<int64_t> frames;
    /// Event stream target ("-" for standard output); empty for none.
    std::string events_path;
    /// Window size in points (also the headless screen size in pixels); none means the size the
    /// window had when it last closed, or 540 x 960.
    std::optional<int> width;
    std::optional<int> height;
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;
    static constexpr int kMinWindowSize = 64;
    static constexpr int kMaxWindowSize = 16384;
    bool fullscreen = false;
    /// PNG written with the last frame before quitting; empty for none.
    std::string screenshot_path;
    /// A bot plays through the screens with scripted touches.
    bool autoplay = false;
    /// Levels to play before quitting (once the title has opened after the last); none: no limit.
    std::optional<int> levels;
    static constexpr int kMaxLevels = 1000000;
    /// Frames per second of the loop; none means the rate the game asks for (30). The fixed
    /// physics step stays the same at any rate.
    std::optional<int> fps;
    static constexpr int kMinFps = 10;
    static constexpr int kMaxFps = 240;
    /// The device reports no network for the whole run.
    bool offline = false;
    /// Reminders go to the desktop's own service when it has one (real runs with a window only,
    /// never tests).
    bool desktop_services = false;
    /// The first scene is the art showcase instead of the logo part.
    bool showcase = false;
    /// The first scene shows this stage (a bonus stage with stage_view_bonus) with a fly-over.
    std::optional<int> stage_view;
    bool stage_view_bonus = false;
    static constexpr int kMaxStageView = 999;
    /// Threads of every worker pool (hd::WorkerThreads); none means the core count.
    std::optional<int> threads;
};

}  // namespace hd
