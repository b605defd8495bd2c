/*
 * Checks that ProcessState::ResetAll brings process-wide engine state back to its start-up values.
 * Pieces() builds a table in which a row names a piece, changes its state and then tells whether
 * the start-up value is back; the shared helper ExpectResetReachesEveryPiece works through it.
 * Where a value cannot simply be read, the check uses the piece and watches the effect, often
 * through a counting hook. The last test covers ProcessState itself: registration order and the
 * reverse order of the reset.
 */
#include "platform/core/ProcessState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ProcessStateCheck.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/app/Engine.h"
#include "platform/app/EventLog.h"
#include "platform/app/Screen.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/Assert.h"
#include "platform/core/DateTime.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/device/Connectivity.h"
#include "platform/input/Input.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"
#include "platform/jobs/WorkerThreads.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePlanner.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UIRenderer.h"

using namespace hd;

namespace {

// Counts of calls to the hooks below. Each check zeroes its counter or notes it first, so calls
// from earlier rows do not matter.
int g_sunk = 0;
int g_watched = 0;
int g_writes = 0;

// Only its address matters: the row's check asks whether the handler is null again.
void IgnoreAssert(const char*, const char*, int) {}
void CountSink(eLogLevel, std::string_view, std::string_view) {
    ++g_sunk;
}
void CountLine(const nlohmann::ordered_json&) {
    ++g_watched;
}
// Still does the real write, so files keep working while this is installed; the count tells
// whether the hook was used.
long CountWrite(int fd, const void* data, std::size_t size) {
    ++g_writes;
    return Files::RealSystemCalls().write(fd, data, size);
}
// A copy of the real calls with write alone replaced. It lives as long as the program, because
// SetSystemCalls is handed its address.
const Files::SystemCalls kCountingCalls = [] {
    Files::SystemCalls calls = Files::RealSystemCalls();
    calls.write = CountWrite;
    return calls;
}();

std::string Scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string();
}

// Covers both changes at once: a sink left in place would raise g_sunk, and verbosity left on
// would let the info line through to stderr. The error line must appear, or an empty capture would
// pass.
bool LogIsPlain() {
    g_sunk = 0;
    ::testing::internal::CaptureStderr();
    Log::Info("test", "a quiet line");
    Log::Error("test", "a loud line");
    const std::string out = ::testing::internal::GetCapturedStderr();
    return g_sunk == 0 && out.find("a loud line") != std::string::npos &&
           out.find("a quiet line") == std::string::npos;
}

// Compares the first four draws with those of a default-constructed stream, so a leftover seed of
// 99 shows up as a mismatch.
bool RandomAtSeedZero() {
    RandomStream shared = Random::stream();  // a copy: looking does not advance the game's stream
    RandomStream start;
    for (int i = 0; i < 4; ++i)
        if (shared.NextUInt() != start.NextUInt()) return false;
    return true;
}

bool FilesUseTheRealCalls() {
    const std::string file = Scratch("process_state_files");
    const int before = g_writes;
    const bool written = static_cast<bool>(Files::WriteAtomic(file, AsBytes("x")));
    std::filesystem::remove(file);
    // The count would also stay put if writing had failed before its first write call, so success
    // is required too.
    return written && g_writes == before;
}

bool UIRendererInstallsAgain() {
    RenderSystem::SetOverlayPlanner(nullptr);
    // With the planner cleared first, the one seen afterwards comes from this Install. An Install
    // that remembered an earlier call and did nothing would fail here.
    UIRenderer::Install();
    const bool installed = RenderSystem::hasOverlayPlanner();
    RenderSystem::SetOverlayPlanner(nullptr);
    return installed;
}

// Draws planned for a camera of a fresh engine: only the immediate draws left over.
size_t LeftoverDraws() {
    Engine engine;
    // With no camera there would be no pass to count, and the check would hold whatever was left
    // over.
    GameObject::Create("Camera")->AddComponent<Camera>();
    FramePlan plan;
    FramePlanner::Build(plan);
    size_t calls = 0;
    for (const CameraPass& pass : plan.cameras) calls += pass.calls.size();
    return calls;
}

// Each row holds a name, a change and a check. A change must pick a value unlike the start-up one,
// or its check proves nothing: the worker count becomes 1, but 2 on a machine with one core. The
// log path is made once and captured by value, since the lambdas outlive this function and both
// must use the same file.
std::vector<StatePiece> Pieces() {
    const std::string log_file = Scratch("process_state_events");
    return {
        {"platform/core/Assert", [] { SetAssertHandler(&IgnoreAssert); },
         [] { return assertHandler() == nullptr; }},
        {"platform/core/Log",
         [] {
             Log::SetSink(&CountSink);
             Log::SetVerbose(true);
         },
         &LogIsPlain},
        {"platform/core/DateTime", [] { DateTime::SetFixedNowTicks(1234); },
         [] { return DateTime::NowTicks() != 1234; }},
        {"platform/core/Time",
         [] {
             Time::setTimeScale(0.5f);
             Time::setTargetFrameRate(60);
             // Moves the frame count off zero, since otherwise the check on it would hold without
             // a reset.
             Time::EndFrame();
         },
         [] {
             return Time::timeScale() == 1.0f && Time::targetFrameRate() == 30 && Time::frameCount() == 0;
         }},
        {"platform/core/Random", [] { Random::InitState(99); }, &RandomAtSeedZero},
        {"platform/core/World", [] { World::RegisterSceneBuilder("ProcessStateTest", [](Scene&) {}); },
         [] { return !World::HasSceneBuilder("ProcessStateTest"); }},
        {"platform/app/EventLog",
         [log_file] {
             EventLog::SetWatcher(&CountLine);
             EventLog::Open(log_file);
         },
         [log_file] {
             g_watched = 0;
             // With the log closed and the watcher gone this must reach nobody; a watcher still
             // set would count the line.
             EventLog::Emit("process_state_test");
             const bool quiet = !EventLog::isOpen() && g_watched == 0;
             std::filesystem::remove(log_file);
             return quiet;
         }},
        {"platform/app/Screen",
         [] {
             Screen::SetSize(100, 200, 2.0f);
             Screen::SetFullScreenState(true);
         },
         [] {
             return Screen::width() == 540 && Screen::height() == 960 && Screen::pixelScale() == 1.0f &&
                    !Screen::fullScreen();
         }},
        {"platform/content/ComponentRegistry",
         [] { ComponentRegistry::instance().Register<Camera>("ProcessStateTestCamera", nullptr); },
         [] {
             const ComponentRegistry& r = ComponentRegistry::instance();
             // Reset must drop the added name without leaving the registry empty: the Canvas entry
             // has to be found as well.
             return r.Find("ProcessStateTestCamera") == nullptr && r.Find("Canvas") != nullptr;
         }},
        {"platform/content/ResourceTree", [] { ResourceTree::SetRoot("/nowhere"); },
         [] { return ResourceTree::root() == Paths::assetsPath() + "/resources"; }},
        {"platform/io/Paths",
         [] {
             Paths::SetPersistentDataPath("/data");
             Paths::SetAssetsPath("/assets");
             Paths::SetStreamingAssetsPath("/streaming");
             Paths::SetGeneratedResourcesPath("/generated");
         },
         [] {
             return Paths::persistentDataPath().empty() && Paths::assetsPath().empty() &&
                    Paths::streamingAssetsPath().empty() && Paths::generatedResourcesPath().empty();
         }},
        {"platform/anim/AnimationLibrary",
         [] {
             Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
             // A failed load is reported here, because a cache that was never filled would satisfy
             // the count of zero without any reset. The load needs the source assets path set
             // above.
             EXPECT_TRUE(AnimationLibrary::Controller("anim/controllers/ExampleRunner.json"));
         },
         [] { return AnimationLibrary::cachedCount() == 0; }},
        {"platform/jobs/WorkerThreads", [] { WorkerThreads::Set(WorkerThreads::cores() == 1 ? 2 : 1); },
         [] { return WorkerThreads::count() == WorkerThreads::cores(); }},
        {"platform/device/Connectivity", [] { Connectivity::SetOffline(true); },
         [] { return Connectivity::IsNetworkAvailable(); }},
        {"platform/io/Files", [] { Files::SetSystemCalls(&kCountingCalls); }, &FilesUseTheRealCalls},
        {"platform/input/Input", [] { Input::setMultiTouchEnabled(false); },
         [] { return Input::multiTouchEnabled(); }},
        {"platform/render/RenderSystem",
         [] {
             RenderSystem::SetOverlayPlanner([](FramePlan&, int, int) {});
             RenderSettings::ambientIntensity = 2.0f;
         },
         [] { return !RenderSystem::hasOverlayPlanner() && RenderSettings::ambientIntensity == 0.4f; }},
        {"platform/render/Shader", [] { Shader::SetGlobalFloat("_ProcessStateTest", 2.0f); },
         [] { return Shader::GetGlobalFloat("_ProcessStateTest") == 0.0f; }},
        {"platform/ui/EventSystem",
         [] {
             EventSystem::SetPointerSource([] { return PointerSample{}; });
             EventSystem::SetTextInputHook([](bool) {});
         },
         [] { return !EventSystem::hasPointerSource() && !EventSystem::hasTextInputHook(); }},
        {"platform/ui/Button", [] { Button::SetPressFeedback([] {}); },
         [] { return !Button::hasPressFeedback(); }},
        {"platform/ui/Sprite", [] { SpriteAtlas::Register("test/sprite", std::make_shared<Sprite>()); },
         [] { return SpriteAtlas::Find("test/sprite") == nullptr; }},
        {"platform/ui/UIRenderer", [] { UIRenderer::Install(); }, &UIRendererInstallsAgain},
        // Builds an engine, which resets the clock: after the clock's row.
        {"platform/render/FramePlanner",
         [] {
             // Queued outside any frame, so the draw is still pending when the reset comes.
             Graphics::DrawMesh(MeshBuilder::Primitive(ePrimitiveType::Box), Matrix4x4::Translate({0, 0, 5}),
                                std::make_shared<Material>(Shader::Find("HordeDash/Lit")));
         },
         [] { return LeftoverDraws() == 0; }},
    };
}

TEST(ProcessStateTest, ResetAllReturnsEveryEnginePieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece("platform/", Pieces());
}

std::vector<int> g_runs;

// The static keeps a repeated run in the same process from adding the names again, and && fixes
// the order: first, then second.
TEST(ProcessStateTest, ANewRegistrationRunsLastRegisteredFirst) {
    // These stay registered for the rest of the program; they only record that they ran.
    static const bool kAdded = ProcessState::Add("test/first", [] { g_runs.push_back(1); }) &&
                               ProcessState::Add("test/second", [] { g_runs.push_back(2); });
    ASSERT_TRUE(kAdded);
    const std::vector<std::string_view> names = ProcessState::names();
    // Guards the subtraction below, which would wrap around for an unsigned size under 2.
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "test/first");
    EXPECT_EQ(names.back(), "test/second");
    g_runs.clear();
    ProcessState::ResetAll();
    // The later registration is reset while the earlier one has yet to run.
    EXPECT_EQ(g_runs, (std::vector<int>{2, 1}));
}

}  // namespace
