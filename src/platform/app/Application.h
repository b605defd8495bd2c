#pragma once
#include <functional>
#include <memory>

#include "platform/app/AppBackend.h"
#include "platform/app/AppOptions.h"
#include "platform/app/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/render/RenderSystem.h"

namespace hd {

/// One run of the game: the command line, the back end, the engine and the main loop.
class Application final : private AppEvents {
public:
    /// Builds the first scene's content once the engine exists.
    using Boot = std::function<void()>;

    /// Parses the command line, runs the game and returns the process's exit status
    /// (2 for a bad command line, 1 when no window can be opened without --headless). A window
    /// run starts with the window as it was last closed and remembers it when it closes.
    static int Main(int argc, char** argv, const Boot& boot);

    Application(AppOptions options, std::unique_ptr<AppBackend> backend);
    ~Application() override;
    static Application* current();

    const AppOptions& options() const { return _options; }
    bool isHeadless() const { return _backend->isHeadless(); }
    bool isPaused() const { return _paused; }
    Engine& engine() { return *_engine; }
    /// Ends the run after this frame (with the pause notification, as a phone going to the background).
    void Quit() { _quit = true; }
    /// Runs frames until Quit, the window closes or --frames is reached.
    int Run(const Boot& boot);

private:
    void OnQuitRequested() override { _quit = true; }
    void OnFocusPause(bool paused) override;
    void SetPaused(bool paused);
    /// The player's --fps, or the rate the game asks for.
    int FrameRate() const;

    AppOptions _options;
    std::unique_ptr<AppBackend> _backend;
    // Drawing goes before the window it draws into, the engine's objects before both.
    std::unique_ptr<RenderSystem> _renderer;
    std::unique_ptr<InputSystem> _input;
    std::unique_ptr<Engine> _engine;
    bool _quit = false;
    bool _paused = false;
};

}  // namespace hd
