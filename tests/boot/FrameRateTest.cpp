// The frame rate is the player's choice: a headless run at 60 frames per second plays the same
// game as one at 30 (the same events in the same order), only in more and shorter frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "BootFixture.h"
#include "boot/Boot.h"
#include "framework/cipher/Aes.h"
#include "platform/app/Application.h"
#include "platform/app/EventLog.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

std::vector<std::string> g_lines;
std::map<int, int> g_fixed_steps;  // by frame rate
int g_fps = 0;

class FixedStepCounter final : public hd::ComponentT<FixedStepCounter> {
public:
    void FixedUpdate() override { ++g_fixed_steps[g_fps]; }
};
void Record(const nlohmann::ordered_json& line) {
    nlohmann::ordered_json what = line;
    what.erase("frame");
    what.erase("time");
    g_lines.push_back(what.dump());
}

class FrameRateTest : public BootFixture {
protected:
    /// The events of a first start for `seconds` at `fps` with the bot answering the dialogs,
    /// without frame and time.
    std::vector<std::string> Play(int fps, int seconds) {
        hd::Paths::SetPersistentDataPath((dir() / std::to_string(fps)).string());
        NUK::Aes::Unload();
        g_lines.clear();
        hd::EventLog::SetWatcher(&Record);
        hd::AppOptions options;
        options.headless = true;
        options.seed = 7;
        options.fps = fps;
        options.frames = static_cast<int64_t>(fps) * seconds;
        hd::Application app(options, hd::AppBackend::CreateHeadless());
        g_fps = fps;
        EXPECT_EQ(app.Run([] {
            Boot::BuildFirstScene();
            // Reaction times are counted in frames: a bot that races would play another race.
            hd::GameObject::Create("AutoPlayer")->AddComponent<AutoPlayer>(7u, AutoPlayer::eMode::Dialogs);
            hd::GameObject::Create("FixedStepCounter")->AddComponent<FixedStepCounter>();
        }),
                  0);
        EXPECT_EQ(hd::Time::frameCount(), *options.frames);
        hd::EventLog::SetWatcher(nullptr);
        return g_lines;
    }
};

TEST_F(FrameRateTest, SixtyFramesASecondPlayTheSameGameAsThirty) {
    const std::vector<std::string> at30 = Play(30, 30);
    const std::vector<std::string> at60 = Play(60, 30);
    EXPECT_EQ(g_fixed_steps[30], 1500) << "30 s of 0.02 s physics steps";
    EXPECT_EQ(g_fixed_steps[60], g_fixed_steps[30]) << "the physics step does not follow the frame rate";
    EXPECT_NE(std::find(at30.begin(), at30.end(), R"({"event":"part","name":"Main","previous":"Logo"})"),
              at30.end())
        << "the run reaches the main part";
    EXPECT_EQ(at30, at60);
}

}  // namespace
