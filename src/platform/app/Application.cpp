/*
 * Takes a run from the command line to the exit status. Main sets up the paths, the thread count
 * and the back end, then builds the Application, whose Run creates the engine, input and renderer,
 * calls the boot function and loops over events, waiting, frame and presentation. Quit requests
 * and focus changes arrive through the event callbacks during polling and set flags that the loop
 * reads. Shutdown follows a fixed order, because the engine holds plain pointers to the input and
 * render systems that the Application owns.
 */
#include "platform/app/Application.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/app/CommandLine.h"
#include "platform/app/EventLog.h"
#include "platform/app/Screen.h"
#include "platform/app/WindowSettings.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Connectivity.h"
#include "platform/device/Vibration.h"
#include "platform/io/Paths.h"
#include "platform/jobs/WorkerThreads.h"

namespace hd {
namespace {

// Set by the constructor and cleared by the destructor, so current() is null outside an
// Application's lifetime.
Application* g_app = nullptr;

// The shipped content sits beside the executable once installed; a build tree uses the sources.
std::string FindAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        // This overload reports trouble through `ec` instead of throwing, so a missing folder
        // simply leads to the fallback path.
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return HORDEDASH_SOURCE_ASSETS;
}

// The content the build makes: beside the executable in a build tree (or an installed copy),
// else in the build that made this executable.
std::string FindGeneratedResources() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "generated" / "resources";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    // An empty string means that neither place has the folder.
    return std::filesystem::is_directory(HORDEDASH_GENERATED_RESOURCES, ec) ? HORDEDASH_GENERATED_RESOURCES : std::string();
}

// The build writes the packed bundle files beside the executable.
std::string FindStreamingAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    auto beside = exe.parent_path() / "StreamingAssets";
    return std::filesystem::is_directory(beside, ec) ? beside.string() : std::string();
}

}  // namespace

// Status 0 also covers a request for help. A data folder that cannot be made, or an event stream
// that cannot be opened, ends the run with 1 before any Application exists.
int Application::Main(int argc, char** argv, const Boot& boot) {
    std::vector<std::string> args(argv + 1, argv + argc);
    AppOptions options;
    std::string error;
    const std::string program = argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "hordedash";
    switch (CommandLine::Parse(args, options, error)) {
        case CommandLine::eResult::Help:
            std::fputs(CommandLine::Usage(program).c_str(), stdout);
            return 0;
        case CommandLine::eResult::Error:
            std::fprintf(stderr, "%s: %s\n\n%s", program.c_str(), error.c_str(), CommandLine::Usage(program).c_str());
            return 2;
        case CommandLine::eResult::Run:
            break;
    }

    Paths::SetPersistentDataPath(options.data_dir.empty() ? Paths::DefaultDataDir() : options.data_dir);
    if (auto made = Paths::EnsureDirectory(Paths::persistentDataPath()); !made) {
        std::fprintf(stderr, "%s: cannot create the data folder '%s': %s\n", program.c_str(),
                     Paths::persistentDataPath().c_str(), made.error().c_str());
        return 1;
    }
    // Before any pool is made: they size themselves from it.
    WorkerThreads::Set(options.threads);
    Paths::SetAssetsPath(FindAssets());
    Paths::SetGeneratedResourcesPath(FindGeneratedResources());
    Paths::SetStreamingAssetsPath(FindStreamingAssets());

    // Only a window run remembers its window; a headless run never touches the settings.
    std::string window_settings;
    std::unique_ptr<AppBackend> backend;
    if (options.headless) {
        backend = AppBackend::CreateHeadless();
        Screen::SetSize(options.width.value_or(AppOptions::kDefaultWidth),
                        options.height.value_or(AppOptions::kDefaultHeight));
    } else {
        window_settings = WindowSettings::DefaultPath();
        auto remembered = WindowSettings::Load(window_settings);
        // Unreadable settings cost a message and nothing more: the window then opens from the
        // options alone.
        if (!remembered)
            std::fprintf(stderr, "%s: ignoring the window settings '%s': %s\n", program.c_str(),
                         window_settings.c_str(), remembered.error().c_str());
        std::string why;
        backend = AppBackend::CreateWindow(
            WindowSettings::Choose(options, remembered ? remembered.value() : std::nullopt), &why);
        if (!backend) {
            // Running on headless would wait for ever at a dialog nobody can answer.
            std::fprintf(stderr, "%s: cannot open a window: %s\n(--headless runs the game without one)\n",
                         program.c_str(), why.c_str());
            return 1;
        }
    }
    // Only a real run with a window hands reminders to the desktop; tests never do.
    options.desktop_services = !options.headless;
    if (!options.events_path.empty() && !EventLog::Open(options.events_path)) return 1;

    Application app(std::move(options), std::move(backend));
    int status = app.Run(boot);
    EventLog::Close();
    // The window is asked while `app` still owns the back end. The path stays empty in a headless
    // run, so nothing is saved there, and a failed save does not change the exit status.
    if (auto state = app._backend->windowState(); state && !window_settings.empty()) {
        if (auto saved = WindowSettings::Save(window_settings, *state); !saved)
            std::fprintf(stderr, "%s: cannot keep the window settings: %s\n", program.c_str(), saved.error().c_str());
    }
    return status;
}

Application::Application(AppOptions options, std::unique_ptr<AppBackend> backend)
    : _options(std::move(options)), _backend(std::move(backend)) {
    // One Application at a time, since current() can name just one.
    HD_ASSERT(g_app == nullptr);
    g_app = this;
    Connectivity::SetOffline(_options.offline);
}

Application::~Application() {
    // The engine goes first because it was given raw pointers to the other two. After a completed
    // Run it is already gone, and the reset does nothing.
    _engine.reset();
    _input.reset();
    _renderer.reset();
    Vibration::Shutdown();
    Connectivity::SetOffline(false);
    g_app = nullptr;
}

Application* Application::current() { return g_app; }

void Application::OnFocusPause(bool paused) { SetPaused(paused); }

void Application::SetPaused(bool paused) {
    // Repeated notices stop here, so listeners hear each change once, even when the run ends while
    // already paused.
    if (_paused == paused) return;
    _paused = paused;
    EventLog::Emit("pause", {{"paused", paused}});
    _engine->audio().SetApplicationPaused(paused);
    _engine->world().BroadcastApplicationPause(paused);
}

// Asked afresh for every wait, so a rate the game changes takes effect on the next pass unless
// --fps overrides it.
int Application::FrameRate() const { return _options.fps.value_or(Time::targetFrameRate()); }

int Application::Run(const Boot& boot) {
    _engine = std::make_unique<Engine>();
    _input = std::make_unique<InputSystem>();
    _engine->AddSystem(_input.get());
    if (!_backend->isHeadless()) {
        std::string why;
        _renderer = RenderSystem::CreateGL(&why);
        if (!_renderer) Log::Error("render", "cannot draw with OpenGL ({}); nothing will be shown", why);
    }
    // Serves headless runs and a failed OpenGL start alike, so the code below can count on having
    // a renderer.
    if (!_renderer) _renderer = RenderSystem::CreateNull();
    _engine->AddSystem(_renderer.get());
    if (!isHeadless() && !_options.mute) {
        std::string why;
        if (!_engine->audio().OpenDevice(&why)) Log::Warning("audio", "no sound device ({}); playing silently", why);
    }
    // Seeded before boot, so random draws made while building the first scene also follow from the
    // seed.
    Random::InitState(_options.seed);
    boot();

    int64_t frames = 0;
    double last = _backend->Now();
    while (!_quit) {
        _backend->PollEvents(*this);
        // Polling may have set the flag; leaving now avoids waiting for and drawing one more
        // frame.
        if (_quit) break;
        if (_paused) {
            // In the background nothing runs; the clock restarts on return so no frame jumps.
            _backend->WaitForNextFrame(_backend->Now(), FrameRate());
            last = _backend->Now();
            continue;
        }
        _backend->WaitForNextFrame(last, FrameRate());
        // With a steady clock at 30 frames per second, each frame lasts exactly 1/30 s however
        // long the wait really took. Otherwise the measured time counts.
        double now = _options.steady_clock ? last + 1.0 / FrameRate() : _backend->Now();
        _engine->Frame(now, now - last);
        _backend->Present();
        last = now;
        // Paused passes never get here, so they do not count. With a limit of 3, the third frame
        // raises the count to 3 and ends the loop.
        if (_options.frames && ++frames >= *_options.frames) _quit = true;
    }
    int status = 0;
    // Taken before the shutdown steps, while the scene still exists. A failure changes the status
    // to 1, but the shutdown goes on.
    if (!_options.screenshot_path.empty() && !_renderer->SaveScreenshot(_options.screenshot_path)) status = 1;
    // Leaving is going to the background first, as on a phone.
    SetPaused(true);
    // Clears out objects already marked for destruction before the quit notice goes round.
    _engine->world().FlushDestroyed();
    _engine->world().BroadcastApplicationQuit();
    // Destroyed here rather than with the Application, so that teardown happens while Main still
    // has the event log open.
    _engine.reset();
    return status;
}

}  // namespace hd
