/*
 * Runs the game in an SDL window with an OpenGL context. CreateWindow acquires the video
 * subsystem, the window and the context in that order and hands them to a WindowBackend, which
 * releases them in reverse. PollEvents drains SDL's queue through Handle, which turns events into
 * Input entries, text for the EventSystem or AppEvents calls. Size changes go through
 * UpdateScreen, whose scales and Screen values the pointer conversions then rely on.
 */
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/app/AppBackend.h"
#include "platform/app/Screen.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace hd {
namespace {

// Letters and digits are mapped by offset, so SDLK_c becomes eKeyCode::A + 2; this needs A to Z
// and Alpha0 to Alpha9 to be consecutive in eKeyCode. Keys without a mapping become None.
eKeyCode KeyFor(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<eKeyCode>(static_cast<int>(eKeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<eKeyCode>(static_cast<int>(eKeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_ESCAPE:
        // The back button of an Android device acts as Escape.
        case SDLK_AC_BACK:
            return eKeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return eKeyCode::Return;
        case SDLK_SPACE:
            return eKeyCode::Space;
        case SDLK_BACKSPACE:
            return eKeyCode::Backspace;
        case SDLK_TAB:
            return eKeyCode::Tab;
        case SDLK_UP:
            return eKeyCode::UpArrow;
        case SDLK_DOWN:
            return eKeyCode::DownArrow;
        case SDLK_LEFT:
            return eKeyCode::LeftArrow;
        case SDLK_RIGHT:
            return eKeyCode::RightArrow;
        case SDLK_LSHIFT:
            return eKeyCode::LeftShift;
        case SDLK_RSHIFT:
            return eKeyCode::RightShift;
        case SDLK_LCTRL:
            return eKeyCode::LeftControl;
        case SDLK_RCTRL:
            return eKeyCode::RightControl;
        case SDLK_LALT:
            return eKeyCode::LeftAlt;
        case SDLK_RALT:
            return eKeyCode::RightAlt;
        case SDLK_F11:
            return eKeyCode::F11;
        default:
            return eKeyCode::None;
    }
}

// A portrait GL 3.3 window on the real clock, with the frame rate capped at the target.
class WindowBackend final : public AppBackend {
public:
    // Takes over the window, the context and one reference to SDL's video subsystem. The windowed
    // size starts from the options, so a run that begins in full screen still has a size to
    // report. The context must be current, as it is right after its creation, for the swap
    // interval to apply.
    WindowBackend(SDL_Window* window, SDL_GLContext context, const WindowOptions& options)
        : _window(window),
          _context(context),
          _start(SDL_GetPerformanceCounter()),
          _windowed_width(options.width),
          _windowed_height(options.height) {
        const bool vsync = options.vsync;
        // Adaptive sync is refused by some drivers (Mesa's llvmpipe); plain vsync then.
        if (!vsync)
            SDL_GL_SetSwapInterval(0);
        else if (SDL_GL_SetSwapInterval(-1) != 0)
            SDL_GL_SetSwapInterval(1);
        // Publishes the real surface size at once, as it can differ from the requested one.
        UpdateScreen();
    }
    // The context goes before its window, and both before the video subsystem they depend on.
    ~WindowBackend() override {
        SDL_GL_DeleteContext(_context);
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool isHeadless() const override { return false; }

    // Seconds since construction. Subtracting the counters as integers first keeps the precision a
    // large raw counter could lose as a double.
    double Now() override {
        return static_cast<double>(SDL_GetPerformanceCounter() - _start) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }

    void PollEvents(AppEvents& events) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Handle(e, events);
    }

    void WaitForNextFrame(double last_frame, int target_frame_rate) override {
        // Vsync may already have waited in the swap; sleep only for what is left of the frame.
        double due = last_frame + 1.0 / target_frame_rate;
        double wait = due - Now();
        // The cast drops the fraction, so the sleep asks for slightly less than the remainder: at
        // 30 frames a second with 10 ms used, 23.3 ms are left and 23 are requested. The check
        // above also keeps a negative wait out of the unsigned cast.
        if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }

    void Present() override { SDL_GL_SwapWindow(_window); }

    // Reports the last size seen outside full screen together with the current mode, so leaving
    // full screen later can restore a sensible window.
    std::optional<WindowOptions> windowState() const override {
        WindowOptions state;
        state.width = _windowed_width;
        state.height = _windowed_height;
        state.fullscreen = isFullScreen();
        return state;
    }

private:
    // Reads the surface in pixels and the window in points, which differ on high-density displays:
    // 1080 pixels over 540 points gives a scale of 2. A zero window size falls back to 1 instead
    // of dividing by zero. It can be repeated freely, since it recomputes everything from SDL's
    // current state.
    void UpdateScreen() {
        int pw = 0, ph = 0, ww = 0, wh = 0;
        SDL_GL_GetDrawableSize(_window, &pw, &ph);
        SDL_GetWindowSize(_window, &ww, &wh);
        _scale_x = ww > 0 ? static_cast<float>(pw) / ww : 1.0f;
        _scale_y = wh > 0 ? static_cast<float>(ph) / wh : 1.0f;
        Screen::SetSize(pw, ph, _scale_x);
        Screen::SetFullScreenState(isFullScreen());
        // The size to come back to is the one in a window, not the screen's.
        if (!isFullScreen() && ww > 0 && wh > 0) {
            _windowed_width = ww;
            _windowed_height = wh;
        }
    }

    // SDL_WINDOW_FULLSCREEN_DESKTOP includes the SDL_WINDOW_FULLSCREEN bit, so this test covers
    // both kinds of full screen.
    bool isFullScreen() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN) != 0; }

    // The desktop variant keeps the display's own resolution. The state is read back from SDL
    // afterwards, so a refused switch leaves Screen reporting the mode really in force.
    void ToggleFullScreen() {
        const bool full = isFullScreen();
        if (SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Log::Warning("window", "cannot switch full screen: {}", SDL_GetError());
        UpdateScreen();
    }

    // Window points (top-left origin) to drawable pixels from the lower left.
    Vector2 FromWindow(float x, float y) const {
        // With a scale of 2 and a surface 1920 pixels high, y = 100 becomes 1920 - 200 = 1720.
        return {x * _scale_x, static_cast<float>(Screen::height()) - y * _scale_y};
    }
    // SDL gives finger positions as fractions of the window, so they need the pixel size but no
    // scale: ny = 0.25 on a height of 1920 becomes 1440.
    Vector2 FromTouch(float nx, float ny) const {
        return {nx * Screen::width(), static_cast<float>(Screen::height()) * (1.0f - ny)};
    }

    // Translates one SDL event; types without a case are ignored.
    void Handle(const SDL_Event& e, AppEvents& events) {
        using eType = InputEvent::eType;
        switch (e.type) {
            case SDL_QUIT:
                events.OnQuitRequested();
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    // Minimising can also take the focus away, so OnFocusPause may be called twice
                    // in a row with the same value.
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                        events.OnFocusPause(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                        events.OnFocusPause(false);
                        break;
                    // One resize can raise both events; the second update just repeats the first.
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        UpdateScreen();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const SDL_Keycode k = e.key.keysym.sym;
                // Alt+Enter belongs to the window: the game does not see it as Enter.
                const bool alt_enter = k == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT);
                // Repeats are skipped, or holding the key would flip the mode over and over. F11
                // still reaches the game below, unlike Alt+Enter.
                if (e.type == SDL_KEYDOWN && !e.key.repeat && (k == SDLK_F11 || alt_enter))
                    ToggleFullScreen();
                if (alt_enter) break;
                Input::Enqueue({e.type == SDL_KEYDOWN ? eType::KeyDown : eType::KeyUp, 0, {}, KeyFor(k)});
                break;
            }
            // Touches come as finger events; the mouse events SDL makes from them are dropped.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) break;
                // Left is 0, right is 1, and the middle and extra buttons share 2.
                int button = e.button.button == SDL_BUTTON_LEFT    ? 0
                             : e.button.button == SDL_BUTTON_RIGHT ? 1
                                                                   : 2;
                Input::Enqueue({e.type == SDL_MOUSEBUTTONDOWN ? eType::PointerDown : eType::PointerUp, button,
                                FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                Input::Enqueue({eType::PointerMove, 0,
                                FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
                break;
            // Typed text goes to the focused input field, if any.
            case SDL_TEXTINPUT:
                if (EventSystem* es = EventSystem::current()) es->SubmitText(e.text.text);
                break;
            case SDL_FINGERDOWN:
                // The finger id travels with the event so that simultaneous touches can be told
                // apart.
                Input::Enqueue({eType::TouchDown, static_cast<long long>(e.tfinger.fingerId),
                                FromTouch(e.tfinger.x, e.tfinger.y)});
                break;
            case SDL_FINGERMOTION:
                Input::Enqueue({eType::TouchMove, static_cast<long long>(e.tfinger.fingerId),
                                FromTouch(e.tfinger.x, e.tfinger.y)});
                break;
            case SDL_FINGERUP:
                Input::Enqueue({eType::TouchUp, static_cast<long long>(e.tfinger.fingerId),
                                FromTouch(e.tfinger.x, e.tfinger.y)});
                break;
            default:
                break;
        }
    }

    SDL_Window* _window;
    SDL_GLContext _context;
    Uint64 _start;
    // Pixels per window point, refreshed by UpdateScreen and used for mouse positions.
    float _scale_x = 1.0f, _scale_y = 1.0f;
    int _windowed_width, _windowed_height;
};

}  // namespace

// Returns null on failure, with the reason in `error` unless that pointer is null. Each failing
// step releases what the earlier ones acquired.
std::unique_ptr<AppBackend> AppBackend::CreateWindow(const WindowOptions& options, std::string* error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An explicit SDL_VIDEODRIVER skips this check, leaving the choice to SDL. An empty DISPLAY or
    // WAYLAND_DISPLAY counts as unset.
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
    // These attributes must be set before the window is created, because SDL uses them to choose
    // its pixel format and context.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("Horde Dash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          options.width, options.height, flags);
    if (!window) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        // The message is copied before the cleanup calls, which could change SDL's error text.
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Text input (and a phone's keyboard) runs only while an input field has the focus.
    SDL_StopTextInput();
    EventSystem::SetTextInputHook([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
    return std::make_unique<WindowBackend>(window, context, options);
}

}  // namespace hd
