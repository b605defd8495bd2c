// A level in the game as it boots: the cast of the race built by the main part, the title's start
// area tapped once, then nobody touches the screen: the opponents race the stage's crowd and one
// of them wins, and the failure screen takes over.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "BootFixture.h"
#include "ScreenWait.h"
#include "crowd/zombie/ZombieManager.h"
#include "level/driver/Menu_InGame.h"
#include "platform/core/GameObject.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/title/Menu_Title.h"

namespace {

bool RaceLine(const nlohmann::ordered_json& line) {
    const std::string event = line["event"];
    return event == "level_start" || event == "level_end" || event == "failed" || event == "stuck_race";
}

class BootRaceTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        hd::Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);
        RecordEvents(&RaceLine);
    }
};

TEST_F(BootRaceTest, ALevelStartedFromTheTitleWithNoInputIsWonByAnOpponent) {
    BootRun& run = StartWithBot();
    hd::Destroy(run.bot->gameObject());  // from here on nobody plays
    Menu_Title* title = Menu_Title::Rent();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(run.FramesUntil(600, [&] { return Settled(title); }));

    // The title shows the stage with the whole cast: the player, three opponents in three other
    // skins, and the stage's zombies standing in the crowd.
    Menu_InGame* ingame = Menu_InGame::Rent();
    ASSERT_NE(ingame, nullptr);
    ASSERT_EQ(ingame->characterList().size(), 4u);
    ASSERT_NE(ingame->player(), nullptr);
    run.TapNextFrame(title->gameObject(), "NextTap");
    ASSERT_TRUE(run.FramesUntil(900, [] { return EventRecord::Seen("level_start"); }))
        << "the title's start began no level";
    std::set<std::string> skins;
    for (Character* runner : ingame->characterList())
        if (runner->skin()) skins.insert(runner->skin()->gameObject()->name());
    EXPECT_EQ(skins.size(), 4u) << "every runner wears a skin of its own";
    hd::GameObject* crowd = hd::GameObject::Find("ZombieManager");
    ASSERT_NE(crowd, nullptr);
    EXPECT_FALSE(crowd->GetComponent<ZombieManager>()->zombies().empty()) << "stage 1's zombies are in the crowd";

    ASSERT_TRUE(run.FramesUntil(4000, [] { return EventRecord::Seen("failed"); })) << "the level never ended";
    EXPECT_FALSE(EventRecord::Seen("stuck_race"));
    const auto& events = EventRecord::lines();
    const auto& start = events.front();
    EXPECT_EQ(start["stage"], 1);
    EXPECT_EQ(start["bonus"], false);
    const auto end =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e["event"] == "level_end"; });
    ASSERT_NE(end, events.end());
    ASSERT_TRUE((*end)["winner"].is_number()) << (*end).dump();
    EXPECT_GE((*end)["winner"].get<int>(), 1) << "an opponent won";
    EXPECT_LE((*end)["winner"].get<int>(), 3);
    EXPECT_EQ((*end)["progress"].get<float>(), 0.0f) << "the player never moved";
    EXPECT_EQ((*end)["in_stage_coins"], 0);
    EXPECT_TRUE(Menu_LevelFailed::Rent()->isOpen());
}

}  // namespace
