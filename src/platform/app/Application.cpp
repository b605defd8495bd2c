#include "platform/app/Application.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/app/CommandLine.h"
#include "platform/app/EventLog.h"
#include "platform/app/Screen.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"
#include "platform/jobs/WorkerThreads.h"

namespace hd {
namespace {

Application* g_app = nullptr;

// The shipped content sits beside the executable once installed; a build tree uses the sources.
std::string FindAssets() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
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

    std::unique_ptr<AppBackend> backend;
    if (!options.headless) {
        std::string why;
        backend = AppBackend::CreateWindow({options.width, options.height, options.fullscreen}, &why);
        if (!backend) {
            std::fprintf(stderr, "%s: no display available (%s); running headless\n", program.c_str(), why.c_str());
            options.headless = true;
        }
    }
    if (!backend) {
        backend = AppBackend::CreateHeadless();
        Screen::SetSize(options.width, options.height);
    }

    Paths::SetPersistentDataPath(options.data_dir.empty() ? Paths::DefaultDataDir() : options.data_dir);
    if (!Paths::EnsureDirectory(Paths::persistentDataPath())) {
        std::fprintf(stderr, "%s: cannot create the data folder '%s'\n", program.c_str(),
                     Paths::persistentDataPath().c_str());
        return 1;
    }
    // Before any pool is made: they size themselves from it.
    WorkerThreads::Set(options.threads);
    Paths::SetAssetsPath(FindAssets());
    Paths::SetGeneratedResourcesPath(FindGeneratedResources());
    Paths::SetStreamingAssetsPath(FindStreamingAssets());
    if (!options.events_path.empty() && !EventLog::Open(options.events_path)) return 1;

    Application app(std::move(options), std::move(backend));
    int status = app.Run(boot);
    EventLog::Close();
    return status;
}

Application::Application(AppOptions options, std::unique_ptr<AppBackend> backend)
    : _options(std::move(options)), _backend(std::move(backend)) {
    HD_ASSERT(g_app == nullptr);
    g_app = this;
}

Application::~Application() {
    _engine.reset();
    _input.reset();
    _renderer.reset();
    g_app = nullptr;
}

Application* Application::current() { return g_app; }

void Application::OnFocusPause(bool paused) { SetPaused(paused); }

void Application::SetPaused(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    EventLog::Emit("pause", {{"paused", paused}});
    _engine->audio().SetApplicationPaused(paused);
    _engine->world().BroadcastApplicationPause(paused);
}

int Application::Run(const Boot& boot) {
    _engine = std::make_unique<Engine>();
    _input = std::make_unique<InputSystem>();
    _engine->AddSystem(_input.get());
    if (!_backend->isHeadless()) {
        std::string why;
        _renderer = RenderSystem::CreateGL(&why);
        if (!_renderer) Log::Error("render", "cannot draw with OpenGL ({}); nothing will be shown", why);
    }
    if (!_renderer) _renderer = RenderSystem::CreateNull();
    _engine->AddSystem(_renderer.get());
    if (!isHeadless() && !_options.mute) {
        std::string why;
        if (!_engine->audio().OpenDevice(&why)) Log::Warning("audio", "no sound device ({}); playing silently", why);
    }
    Random::InitState(_options.seed);
    boot();

    int64_t frames = 0;
    double last = _backend->Now();
    while (!_quit) {
        _backend->PollEvents(*this);
        if (_quit) break;
        if (_paused) {
            // In the background nothing runs; the clock restarts on return so no frame jumps.
            _backend->WaitForNextFrame(_backend->Now(), Time::targetFrameRate());
            last = _backend->Now();
            continue;
        }
        _backend->WaitForNextFrame(last, Time::targetFrameRate());
        double now = _backend->Now();
        _engine->Frame(now, now - last);
        _backend->Present();
        last = now;
        if (_options.frames && ++frames >= *_options.frames) _quit = true;
    }
    int status = 0;
    if (!_options.screenshot_path.empty() && !_renderer->SaveScreenshot(_options.screenshot_path)) status = 1;
    // Leaving is going to the background first, as on a phone.
    SetPaused(true);
    _engine->world().FlushDestroyed();
    _engine->world().BroadcastApplicationQuit();
    _engine.reset();
    return status;
}

}  // namespace hd
