#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/app/AppBackend.h"

namespace hd {
namespace {

constexpr int kDefaultWidth = 540;
constexpr int kDefaultHeight = 960;

// A portrait window on the real clock, with the frame rate capped at the target.
class WindowBackend final : public AppBackend {
public:
    WindowBackend(SDL_Window* window) : _window(window), _start(SDL_GetPerformanceCounter()) {}
    ~WindowBackend() override {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool isHeadless() const override { return false; }

    double Now() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - _start) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void PollEvents(AppEvents& events) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e, events);
    }

    void WaitForNextFrame(double last_frame, int target_frame_rate) override {
        double due = last_frame + 1.0 / target_frame_rate;
        double wait = due - Now();
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }

    void Present() override {
        // Until the renderer draws here, show the sky colour rather than garbage.
        if (SDL_Surface* s = SDL_GetWindowSurface(_window)) {
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x8E, 0xD1, 0xFC));
            SDL_UpdateWindowSurface(_window);
        }
    }

private:
    void Handle(const SDL_Event& e, AppEvents& events) {
        if (e.type == SDL_QUIT) {
            events.OnQuitRequested();
        } else if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    events.OnFocusPause(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    events.OnFocusPause(false);
                    break;
                default:
                    break;
            }
        }
    }

    SDL_Window* _window;
    Uint64 _start;
};

}  // namespace

std::unique_ptr<AppBackend> AppBackend::CreateWindow(std::string* error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!std::getenv("SDL_VIDEODRIVER") && !(display && *display) && !(wayland && *wayland)) {
        if (error) *error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    // SDL falls back to drivers that show nothing; those are no display for a player.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver == "offscreen" || driver == "dummy") {
        if (error) *error = "SDL found only the '" + driver + "' video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("Horde Dash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kDefaultWidth, kDefaultHeight,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<WindowBackend>(window);
}

}  // namespace hd
