#pragma once
#include <memory>
#include <optional>
#include <string>

namespace hd {

/// What the application hears from its platform back end.
class AppEvents {
public:
    virtual ~AppEvents() = default;
    /// The player closed the window.
    virtual void OnQuitRequested() = 0;
    /// The window lost focus or was minimised (true), or came back (false).
    virtual void OnFocusPause(bool paused) = 0;
};

/// How the window opens.
struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    /// Wait for the display's refresh when presenting (benchmarks turn it off).
    bool vsync = true;
};

/// The clock and event source of a run: a window on the real clock, or headless on a virtual one.
class AppBackend {
public:
    virtual ~AppBackend() = default;
    virtual bool isHeadless() const = 0;
    /// Seconds on the run's clock.
    virtual double Now() = 0;
    /// Delivers the pending platform events.
    virtual void PollEvents(AppEvents& events) = 0;
    /// Blocks until the next frame is due (virtual: moves the clock there). While paused the
    /// back end waits for events instead of frames.
    virtual void WaitForNextFrame(double last_frame, int target_frame_rate) = 0;
    /// Presents the frame that was drawn.
    virtual void Present() {}
    /// The window's size in points as last seen outside full screen, and whether it is in full
    /// screen now; none without a window.
    virtual std::optional<WindowOptions> windowState() const { return std::nullopt; }

    /// While it lives, SIGINT and SIGTERM ask the run to quit (through OnQuitRequested).
    static std::unique_ptr<AppBackend> CreateHeadless();
    /// A window with an OpenGL 3.3 core context made current, or null (with the reason in `error`)
    /// when no display can be opened.
    static std::unique_ptr<AppBackend> CreateWindow(const WindowOptions& options, std::string* error);
};

}  // namespace hd
