// The playing bot on the booted game: it starts stage 1 from the title's start area and wins it by
// a held, dragged finger alone; the dialog-only bot never starts a level; --levels ends the run
// once the title has opened and saved after the last level.
#include <gtest/gtest.h>

#include <string>

#include "BootFixture.h"
#include "data/save/SaveDataBase.h"
#include "data/save/SystemSaveData.h"
#include "framework/cipher/Aes.h"
#include "platform/app/Application.h"
#include "platform/core/Time.h"

namespace {

bool Kept(const nlohmann::ordered_json& line) {
    const std::string event = line["event"];
    return event != "menu" && event != "bgm" && event != "vibrate" && event != "gimmick_spawn";
}

class AutoPlayTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        hd::Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);
        RecordEvents(&Kept);
    }
    bool FramesUntil(int limit, const char* event) {
        return _run->FramesUntil(limit, [event] { return EventRecord::Seen(event); });
    }
    static const nlohmann::ordered_json* Find(const char* event, size_t from = 0) {
        return EventRecord::Find(event, from);
    }
    static size_t IndexOf(const nlohmann::ordered_json* e) { return EventRecord::IndexOf(e); }
};

TEST_F(AutoPlayTest, TheBotStartsStageOneFromTheTitleAndWinsItByInputAlone) {
    BootRun& run = StartWithPlayingBot();
    ASSERT_TRUE(FramesUntil(1500, "level_start")) << "the bot started no level";
    const auto* tap = Find("autoplay");
    while (tap && (*tap)["tap"] != "Canvas_Title/NextTap") tap = Find("autoplay", IndexOf(tap) + 1);
    ASSERT_NE(tap, nullptr) << "the level began with a tap on the title's start area";
    EXPECT_LT(IndexOf(tap), IndexOf(Find("level_start")));

    ASSERT_TRUE(FramesUntil(3000, "level_end")) << "the race never ended";
    const auto end = *Find("level_end");  // a copy: the frames below add lines
    EXPECT_EQ(end["stage"], 1);
    EXPECT_EQ(end["winner"], 0) << "the bot won stage 1: " << end.dump();
    EXPECT_GT(end["in_stage_coins"].get<int>(), 0) << "it ran through coins on its way";
    EXPECT_EQ(run.bot->racesPlayed(), 1);
    EXPECT_FALSE(Find("stuck_race"));
    ASSERT_TRUE(FramesUntil(600, "result"));
    EXPECT_EQ((*Find("result"))["coins"], end["coins"]);
}

TEST_F(AutoPlayTest, TheDialogBotLeavesTheTitleAlone) {
    BootRun& run = StartWithBot();
    run.Frame(900);
    EXPECT_TRUE(Find("title"));
    EXPECT_FALSE(Find("level_start")) << "only a playing bot starts levels";
    EXPECT_EQ(run.bot->racesPlayed(), 0);
}

TEST_F(AutoPlayTest, TheLevelLimitQuitsOnceTheTitleHasSavedAfterTheLastLevel) {
    NUK::Aes::Unload();
    hd::AppOptions options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 1;
    options.levels = 1;
    options.frames = 20000;  // a safety net only: the limit ends the run long before
    hd::Application app(options, hd::AppBackend::CreateHeadless());
    ASSERT_EQ(app.Run([] { Boot::BuildFirstScene(); }), 0);
    EXPECT_LT(hd::Time::frameCount(), *options.frames) << "the run ended by itself";

    const auto* end = Find("level_end");
    ASSERT_NE(end, nullptr);
    const auto* title = Find("title", IndexOf(end));
    ASSERT_NE(title, nullptr) << "the title opened again after the level";
    const auto* played = Find("levels_played", IndexOf(title));
    ASSERT_NE(played, nullptr);
    EXPECT_EQ((*played)["count"], 1);
    EXPECT_FALSE(Find("level_start", IndexOf(end))) << "no second level began";
    const auto* pause = Find("pause", IndexOf(played));
    ASSERT_NE(pause, nullptr) << "it quits as closing the game does";
    EXPECT_EQ((*pause)["paused"], true);

    // What the title saved is on disk: the next level to play.
    NUK::Aes::Unload();
    SystemSaveData stored;
    ASSERT_EQ(SaveDataBase::LoadNow("system", stored), SaveDataBase::eResult::Success);
    EXPECT_EQ(stored.stage, (*title)["stage"].get<int>());
    EXPECT_EQ(stored.coinNum(), (*title)["coins"].get<int>());
}

}  // namespace
