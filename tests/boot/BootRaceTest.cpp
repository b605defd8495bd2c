// A level in the game as it boots: the cast of the race built by the main part, the title's start
// area tapped once, then nobody touches the screen: the opponents race the stage's crowd and one
// of them wins, and the failure screen takes over.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "BootFixture.h"
#include "crowd/zombie/ZombieManager.h"
#include "framework/routine/Co.h"
#include "level/driver/Menu_InGame.h"
#include "platform/app/EventLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/RectTransform.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/title/Menu_Title.h"

namespace {

std::vector<nlohmann::ordered_json> g_events;
void Watch(const nlohmann::ordered_json& line) {
    const std::string event = line["event"];
    if (event == "level_start" || event == "level_end" || event == "failed" || event == "stuck_race")
        g_events.push_back(line);
}

class BootRaceTest : public BootFixture {
protected:
    void SetUp() override {
        BootFixture::SetUp();
        hd::Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);
        g_events.clear();
        hd::EventLog::SetWatcher(&Watch);
    }
    void TearDown() override {
        if (_script) hd::Input::RemoveSource(_script);
        hd::EventLog::SetWatcher(nullptr);
        BootFixture::TearDown();
    }
    /// Taps the centre of the widget at `path` under `root` in the next frame.
    void Tap(hd::GameObject* root, const std::string& path) {
        if (!_script) {
            _script = std::make_shared<hd::ScriptedInput>();
            hd::Input::AddSource(_script);
        }
        auto* rect = dynamic_cast<hd::RectTransform*>(root->transform()->Find(path));
        ASSERT_NE(rect, nullptr) << path;
        const auto corners = rect->GetWorldCorners();
        _script->Tap(hd::Time::frameCount(), {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f});
    }
    bool FramesUntil(int limit, const std::function<bool()>& done) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            _run->Frame();
        }
        return done();
    }
    static bool Seen(const char* event) {
        for (const auto& e : g_events)
            if (e["event"] == event) return true;
        return false;
    }

    std::shared_ptr<hd::ScriptedInput> _script;
};

TEST_F(BootRaceTest, ALevelStartedFromTheTitleWithNoInputIsWonByAnOpponent) {
    BootRun& run = StartWithBot();
    hd::Destroy(run.bot->gameObject());  // from here on nobody plays
    Menu_Title* title = Menu_Title::Rent();
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(FramesUntil(600, [&] { return title->isOpen() && !title->isOpening() && !title->IsBlockInput(); }));

    // The title shows the stage with the whole cast: the player, three opponents in three other
    // skins, and the stage's zombies standing in the crowd.
    Menu_InGame* ingame = Menu_InGame::Rent();
    ASSERT_NE(ingame, nullptr);
    ASSERT_EQ(ingame->characterList().size(), 4u);
    ASSERT_NE(ingame->player(), nullptr);
    Tap(title->gameObject(), "NextTap");
    ASSERT_TRUE(FramesUntil(900, [] { return Seen("level_start"); })) << "the title's start began no level";
    std::set<std::string> skins;
    for (Character* runner : ingame->characterList())
        if (runner->skin()) skins.insert(runner->skin()->gameObject()->name());
    EXPECT_EQ(skins.size(), 4u) << "every runner wears a skin of its own";
    hd::GameObject* crowd = hd::GameObject::Find("ZombieManager");
    ASSERT_NE(crowd, nullptr);
    EXPECT_FALSE(crowd->GetComponent<ZombieManager>()->zombies().empty()) << "stage 1's zombies are in the crowd";

    ASSERT_TRUE(FramesUntil(4000, [] { return Seen("failed"); })) << "the level never ended";
    EXPECT_FALSE(Seen("stuck_race"));
    const auto& start = g_events.front();
    EXPECT_EQ(start["stage"], 1);
    EXPECT_EQ(start["bonus"], false);
    const auto end = std::find_if(g_events.begin(), g_events.end(), [](const auto& e) { return e["event"] == "level_end"; });
    ASSERT_NE(end, g_events.end());
    ASSERT_TRUE((*end)["winner"].is_number()) << (*end).dump();
    EXPECT_GE((*end)["winner"].get<int>(), 1) << "an opponent won";
    EXPECT_LE((*end)["winner"].get<int>(), 3);
    EXPECT_EQ((*end)["progress"].get<float>(), 0.0f) << "the player never moved";
    EXPECT_EQ((*end)["in_stage_coins"], 0);
    EXPECT_TRUE(Menu_LevelFailed::Rent()->isOpen());
}

}  // namespace
