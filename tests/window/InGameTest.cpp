// A race on stage 1 in a real window (under Xvfb) with the game's own cast: the in-game screen sets
// the level up, runs its start show and count, and the player's runner, steered by a scripted
// finger along the course, races the three opponents through the stage's zombies with every
// gimmick kind unlocked. One picture is taken mid-race once a gimmick lies on the course (the
// progress bars, the name tags and the leader mark over it), one in the goal scene.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bot/PathFollower.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "boot/Boot.h"
#include "boot/RaceCast.h"
#include "crowd/zombie/ZombieManager.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourceScene.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Co.h"
#include "level/driver/Item_InGameCharacterName.h"
#include "level/driver/Menu_InGame.h"
#include "level/gimmick/Gimmick_Base.h"
#include "level/runner/PlayerCharacter.h"
#include "level/settings/GameConstant.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderSystem.h"

using namespace hd;

namespace {

// Director writes this during the run and the test reads it once the window is gone. The -1 values
// mean that no winner or leader has been seen yet.
struct Seen {
    std::string race_png;
    bool race_shot = false;
    bool racing = false;
    int winner = -1;
    float progress[4] = {};
    int leader = -1;
    int tags_shown = 0;
    int gimmicks_on_course = 0;
    // A set, so two runners in the same skin count once and a size of 4 proves four different
    // skins.
    std::set<std::string> skins;
    size_t zombies = 0;
};
Seen g_seen;

// Loads the data, sets the level up on the in-game screen, starts it and steers the player.
class Director final : public ComponentT<Director> {
public:
    // Runs as a chain of steps: start the loads, wait for them, steer until somebody wins, then
    // let the goal scene play before quitting.
    void Update() override {
        MasterDataManager* data = MasterDataManager::instance();
        switch (_step) {
            case 0:
                NUK::Co::Run(data->LoadAll(), NUK::Co::eType::Update, data->gameObject());
                NUK::MessageManager::instance()->LoadAll();
                ++_step;
                break;
            case 1:
                // Both loads have to be finished, since Begin builds the level from what they
                // bring in.
                if (!data->isLoading() && !NUK::MessageManager::instance()->isLoading()) Begin();
                break;
            case 2:
                Steer();
                if (_menu && _menu->winnerSlot() >= 0) {
                    g_seen.winner = _menu->winnerSlot();
                    _goal_since = Time::time();
                    ++_step;
                }
                break;
            case 3:
                // The goal scene a while in: the winner aboard, the helicopter leaving.
                if (Time::time() - _goal_since > kGoalShowAt) Application::current()->Quit();
                break;
            default:
                break;
        }
    }

private:
    void Begin() {
        // Advanced before anything can fail, so Begin runs only once. Without a menu, step 2 then
        // idles until the frame limit and the checks after the run report it.
        ++_step;
        _menu = Menu_InGame::Rent();
        if (!_menu) return;
        // The save record is filled in before the cast is built and the level initialised, so both
        // start from stage 1 with the gimmicks open.
        SystemSaveData& record = SaveDataHolder::instance()->system_data;
        record.username = "You";
        record.stage = 1;
        // Emptied first so that the ids 0 to 7 are each present exactly once.
        record.gimmickList.clear();
        for (int id = 0; id < 8; ++id) {
            SaveData_Gimmick kind;
            kind.id = id;
            kind.isOpen = true;
            record.gimmickList.push_back(kind);
        }
        auto* cast = GameObject::Create("RaceCast")->AddComponent<RaceCast>();
        cast->Build(*_menu, nullptr);
        // The player is asked for only after Build, which makes the cast.
        _player = cast->player();
        _input = std::make_shared<ScriptedInput>();
        Input::AddSource(_input);
        NUK::Co::Run(Level());
    }

    // Runs beside Update, so steering can go on while this waits. The path is taken from the stage
    // after Initialize and Open but before InGameStart, so the follower is ready when the race
    // begins. Without a stage it stays null and Steer does nothing.
    NUK::Routine Level() {
        co_yield _menu->Initialize();
        co_yield _menu->Open();
        if (StageController* stage = _menu->stageController())
            _follower = std::make_shared<PathFollower>(PathFollower::PathOf(*stage));
        co_yield _menu->InGameStart();
    }

    void Steer() {
        if (!_menu || !_menu->isRacing() || !_follower) return;
        const Vector2 centre{270, 480};
        // The finger goes down once and is not lifted again; from then on it is only moved. Press
        // and move are both scheduled for the coming frame.
        if (!_pressed) _input->Press(Time::frameCount() + 1, centre);
        _pressed = true;
        // The follower's drag is added to the fixed centre, not to the last position, so the
        // offsets do not pile up from frame to frame.
        _input->Move(Time::frameCount() + 1, centre + _follower->Drag(_player->GetPosition(), 540));
        g_seen.racing = true;
        // The check on _race_since above 0 keeps out the first racing frame, when it is still
        // unset. If the race starts at 12 s, 12 - 0 would already pass the 4 s wait. With it, the
        // shot comes after 16 s once a gimmick is in view, or after 32 s in any case.
        if (!g_seen.race_shot && Time::time() - _race_since > kRaceShotAt && _race_since > 0.0f &&
            (GimmicksInView() > 0 || Time::time() - _race_since > kRaceShotLatest)) {
            // A failed save leaves race_shot false, so the block runs again on the next frame.
            g_seen.race_shot = RenderSystem::current()->SaveScreenshot(g_seen.race_png);
            g_seen.gimmicks_on_course = GimmicksInView();
            for (Character* runner : _menu->characterList())
                if (runner->skin()) g_seen.skins.insert(runner->skin()->gameObject()->name());
            if (GameObject* crowd = GameObject::Find("ZombieManager"))
                g_seen.zombies = crowd->GetComponent<ZombieManager>()->zombies().size();
            // Reset because the block can run more than once, and a second pass would otherwise
            // add to the first count.
            g_seen.tags_shown = 0;
            if (_menu->_player_name && _menu->_player_name->isShown()) ++g_seen.tags_shown;
            // Each tag adds 0 or 1; with the player's own tag the test expects 4.
            for (auto& tag : _menu->_npc_names) g_seen.tags_shown += tag && tag->isShown();
        }
        // Set below the shot check, so the first racing frame only starts the clock.
        if (_race_since <= 0.0f) _race_since = Time::time();
        // Bounded by the array's size as well as by the number of runners.
        for (int i = 0; i < 4 && i < static_cast<int>(_menu->characterList().size()); ++i)
            g_seen.progress[i] = _menu->race().progress(i);
        g_seen.leader = _menu->race().leader();
    }

    // Gimmicks lying ahead of the player, not yet taken, in front of the camera.
    int GimmicksInView() const {
        // Judged by z alone: with the player at z = 30, gimmicks strictly between 32 and 55 count,
        // however far to the side they lie.
        int n = 0;
        const float z = _player->GetPosition().z;
        for (const auto& gimmick : _menu->stageController()->GetGimmickList())
            if (gimmick && gimmick->isAvailable() && gimmick->position().z > z + 2.0f && gimmick->position().z < z + 25.0f)
                ++n;
        return n;
    }

    // The race times are game seconds from the first racing frame; the goal time counts from the
    // frame the winner was noticed.
    static constexpr float kRaceShotAt = 4.0f;
    static constexpr float kRaceShotLatest = 20.0f;
    static constexpr float kGoalShowAt = 6.0f;
    int _step = 0;
    float _race_since = 0.0f;
    float _goal_since = 0.0f;
    Menu_InGame* _menu = nullptr;
    PlayerCharacter* _player = nullptr;
    std::shared_ptr<PathFollower> _follower;
    std::shared_ptr<ScriptedInput> _input;
    bool _pressed = false;
};

// Sets up only what the level needs, without the title. Paths and content registration come first
// because the scene and Director's loads depend on them.
void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);
    Boot::RegisterContent();
    GameObject::Create("GameConstant")->AddComponent<GameConstant>();
    World::current().LoadSceneAdditive(NUK::ResourceScene::kSceneName);
    GameObject::Create("Director")->AddComponent<Director>();
}

TEST(InGameTest, TheRaceShowsProgressBarsNameTagsTheLeaderMarkAndGimmicksThenTheGoalScene) {
    // Cleared so that a repeated run in the same process starts afresh. The path must be set after
    // this, or it would be wiped.
    g_seen = {};
    g_seen.race_png = FreshArtifactPath("ingame_race.png");
    const std::string goal_png = FreshArtifactPath("ingame_goal.png");
    // At most 3600 frames, which is 120 s at 30 frames a second. Director normally quits earlier,
    // and the goal picture is the one taken as the run ends.
    ASSERT_TRUE(RunInWindow(30 * 120, BuildScene, goal_png));
    EXPECT_TRUE(g_seen.racing) << "the race never started";
    EXPECT_TRUE(g_seen.race_shot) << "no picture of the race";
    EXPECT_GT(g_seen.progress[0], 0.05f) << "the player did not get going";
    EXPECT_EQ(g_seen.tags_shown, 4);
    EXPECT_GE(g_seen.leader, 0);
    EXPECT_GE(g_seen.winner, 0) << "nobody reached the goal";
    EXPECT_GT(g_seen.gimmicks_on_course, 0) << "no gimmick on the course in the picture";
    EXPECT_EQ(g_seen.skins.size(), 4u) << "every runner wears a skin of its own";
    EXPECT_GT(g_seen.zombies, 0u) << "the stage's zombies are in the crowd";
    // The pictures only have to load here; what the race showed is checked through the values
    // recorded above.
    Screenshot race, goal;
    ASSERT_TRUE(race.Load(g_seen.race_png));
    ASSERT_TRUE(goal.Load(goal_png));
}

}  // namespace
