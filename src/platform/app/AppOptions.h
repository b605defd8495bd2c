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
    /// Persistent data folder; empty means the default (see Paths::DefaultDataDir).
    std::string data_dir;
    uint32_t seed = 0;
    /// Frames to run before quitting; none means until the window closes.
    std::optional<int64_t> frames;
    /// Event stream target ("-" for standard output); empty for none.
    std::string events_path;
    /// Window size in points (also the headless screen size in pixels).
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// PNG written with the last frame before quitting; empty for none.
    std::string screenshot_path;
    /// A bot plays through the screens with scripted touches.
    bool autoplay = false;
    /// Threads of every worker pool (hd::WorkerThreads); none means the core count.
    std::optional<int> threads;
};

}  // namespace hd
