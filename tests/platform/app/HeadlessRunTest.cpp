// A headless run of the application loop: it runs until stopped, and SIGINT or SIGTERM stop it
// as closing the window does, pause notification included.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <vector>

#include "platform/app/Application.h"
#include "platform/app/EventLog.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

constexpr int64_t kSignalFrame = 5;
constexpr int64_t kGiveUpFrame = 300;

int g_signal = 0;
std::vector<int64_t> g_pause_frames;
void WatchPauses(const nlohmann::ordered_json& line) {
    if (line["event"] == "pause" && line["paused"] == true) g_pause_frames.push_back(line["frame"]);
}

// Sends the signal to the process at one frame; quits by itself much later, should the signal be lost.
class Signaller final : public hd::ComponentT<Signaller> {
public:
    void Update() override {
        if (hd::Time::frameCount() == kSignalFrame) std::raise(g_signal);
        if (hd::Time::frameCount() == kGiveUpFrame) hd::Application::current()->Quit();
    }
};

class HeadlessRunTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        g_signal = GetParam();
        g_pause_frames.clear();
        hd::EventLog::SetWatcher(&WatchPauses);
    }
};

TEST_P(HeadlessRunTest, ASignalQuitsAtTheNextFrameWithThePause) {
    struct sigaction before = {};
    sigaction(g_signal, nullptr, &before);
    hd::AppOptions options;
    options.headless = true;  // no --frames: only the signal ends the run
    int64_t frames_run = 0;
    {
        hd::Application app(options, hd::AppBackend::CreateHeadless());
        EXPECT_EQ(app.Run([] { hd::GameObject::Create("Signaller")->AddComponent<Signaller>(); }), 0);
        frames_run = hd::Time::frameCount();
    }
    EXPECT_EQ(frames_run, kSignalFrame + 1) << "the frame that got the signal ends, then the loop stops";
    EXPECT_EQ(g_pause_frames.size(), 1u) << "quitting goes to the background first";

    struct sigaction after = {};
    sigaction(g_signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler) << "the back end gives the signal back when it goes";
}

INSTANTIATE_TEST_SUITE_P(Signals, HeadlessRunTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

}  // namespace
