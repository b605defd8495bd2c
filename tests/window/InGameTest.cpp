// A race on stage 1 in a real window (under Xvfb): the in-game screen sets the level up, runs its
// start show and count, and the player's runner, steered by a scripted finger along the course,
// races three opponents. One picture is taken mid-race (the progress bars, the name tags and the
// leader mark over the course), one in the goal scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bot/PathFollower.h"
#include "Screenshot.h"
#include "StageGenerator.h"
#include "StageWriter.h"
#include "WindowRun.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "framework/routine/Co.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/camera/CameraLayoutTypes.h"
#include "level/driver/DriverLayoutTypes.h"
#include "level/driver/IInGameNpcs.h"
#include "level/driver/Item_InGameCharacterName.h"
#include "level/driver/Menu_InGame.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "level/stage/StageLayoutTypes.h"
#include "level/stage/StagePropsLayoutTypes.h"
#include "platform/app/Application.h"
#include "platform/content/LayoutLoader.h"
#include "platform/content/ResourceTree.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/io/Paths.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Slider.h"

using namespace hd;

namespace {

/// An opponent that runs straight on once the race is on, a little slower than the player.
class Opponent final : public Character {
protected:
    bool IsMoved() override { return true; }
};

class Opponents final : public IInGameNpcs {
public:
    std::vector<Character*> runners;
    std::vector<Character*> Characters() const override { return runners; }
    void StageSetup(StageController&) override {}
    void Activate() override {}
    NUK::Routine InGameSetUp(const std::vector<Vector3>&) override { return {}; }
    void MatchingProduction(const std::vector<Vector3>&) override {}
    void EndMatchingProduction() override {}
    NUK::Routine MatchingComplete(const std::vector<Transform*>& points) override {
        for (size_t i = 0; i < runners.size() && i < points.size(); ++i)
            runners[i]->Setup(points[i]->position(), points[i]->rotation(), runners[i]->layerIndex(),
                              runners[i]->GetUserName(), false);
        return {};
    }
    void IngameStart(Character&) override {
        for (Character* r : runners) r->IngameStart();
    }
    void IngameEnd(Character*) override {}
    Character* IsSomeoneGoal() const override {
        for (Character* r : runners)
            if (r->isGoal()) return r;
        return nullptr;
    }
};

struct Seen {
    std::string race_png;
    bool race_shot = false;
    bool racing = false;
    int winner = -1;
    float progress[4] = {};
    int leader = -1;
    int tags_shown = 0;
};
Seen g_seen;
Opponents g_opponents;

template <class T>
T* MakeRunner(Vector3 position, int layer, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->setLayer(layer);
    go->transform()->setPosition(position);
    auto* capsule = go->AddComponent<CapsuleCollider>();
    capsule->setCenter({0.0f, 1.0f, 0.0f});
    capsule->setRadius(0.4f);
    capsule->setHeight(2.0f);
    go->AddComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject::Create("LooAtOffset", go->transform())->transform()->setLocalPosition({0.0f, 1.5f, 0.0f});
    GameObject::Create("LiftUpTransform", go->transform())->transform()->setLocalPosition({0.0f, 2.3f, 0.0f});
    T* runner = go->AddComponent<T>();
    GameObject* rig = LayoutLoader::Instantiate("anim/rigs/skin/Skin_01.json");
    if (auto* skin = rig ? rig->GetComponent<CharacterRagdollAnimatorController>() : nullptr) {
        skin->SetupPlayable(go->transform(), layer);
        runner->SetSkinRig(skin);
    }
    runner->Setup(position, Quaternion::identity(), layer, name, false);
    return runner;
}

// Loads the data, sets the level up on the in-game screen, starts it and steers the player.
class Director final : public ComponentT<Director> {
public:
    void Update() override {
        MasterDataManager* data = MasterDataManager::instance();
        switch (_step) {
            case 0:
                NUK::Co::Run(data->LoadAll(), NUK::Co::eType::Update, data->gameObject());
                ++_step;
                break;
            case 1:
                if (!data->isLoading()) Begin();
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
        ++_step;
        NUK::ResourcePack* pack = NUK::ResourcePack::instance();
        _menu = pack ? pack->Rent<Menu_InGame>(Menu_InGame::kFileName) : nullptr;
        hd::LayoutResult layout =
            LayoutLoader::LoadFromText(stages::WriteStage(stages::GenerateStage(1)), "Stage_001");
        StageController* stage =
            layout ? Instantiate(*layout.root)->GetComponent<StageController>() : nullptr;
        GameObject* rig = LayoutLoader::Instantiate("camera/MainCameraRoot.json");
        auto* camera = rig ? rig->GetComponent<MainCameraController>() : nullptr;
        if (!_menu || !stage || !camera) return;
        Vector3 start;
        Quaternion rotation;
        stage->TryGetPlayerStartPosition(start, rotation);
        SaveDataHolder::instance()->system_data.username = "You";
        _player = MakeRunner<PlayerCharacter>(start, static_cast<int>(GameConstant::eLayer::Player1), "You");
        const char* names[] = {"ZedSlayer", "Runaway", "BrainFree"};
        std::vector<Transform*> starts;
        stage->TryGetNPCStartPosition(starts);
        for (size_t i = 0; i < starts.size() && i < 3; ++i)
            g_opponents.runners.push_back(MakeRunner<Opponent>(
                starts[i]->position(), static_cast<int>(GameConstant::eLayer::Player2) + static_cast<int>(i),
                names[i]));
        _menu->SetPlayer(_player);
        _menu->SetCamera(camera);
        _menu->SetSystems(&g_opponents, nullptr, nullptr);
        _follower = std::make_shared<PathFollower>(PathFollower::PathOf(*stage));
        _input = std::make_shared<ScriptedInput>();
        Input::AddSource(_input);
        StageChoice choice;
        NUK::Co::Run(Level(stage, choice));
    }

    NUK::Routine Level(StageController* stage, StageChoice choice) {
        co_yield _menu->Initialize();
        co_yield _menu->Open();
        co_yield _menu->SetUpStage(*stage, choice);
        co_yield _menu->InGameStart();
    }

    void Steer() {
        if (!_menu || !_menu->isRacing()) return;
        const Vector2 centre{270, 480};
        if (!_pressed) _input->Press(Time::frameCount() + 1, centre);
        _pressed = true;
        _input->Move(Time::frameCount() + 1, centre + _follower->Drag(_player->GetPosition(), 540));
        g_seen.racing = true;
        if (!g_seen.race_shot && Time::time() - _race_since > kRaceShotAt && _race_since > 0.0f) {
            g_seen.race_shot = RenderSystem::current()->SaveScreenshot(g_seen.race_png);
            g_seen.tags_shown = 0;
            if (_menu->_player_name && _menu->_player_name->isShown()) ++g_seen.tags_shown;
            for (auto& tag : _menu->_npc_names) g_seen.tags_shown += tag && tag->isShown();
        }
        if (_race_since <= 0.0f) _race_since = Time::time();
        for (int i = 0; i < 4 && i < static_cast<int>(_menu->characterList().size()); ++i)
            g_seen.progress[i] = _menu->race().progress(i);
        g_seen.leader = _menu->race().leader();
    }

    static constexpr float kRaceShotAt = 4.0f;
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

void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    ResourceTree::SetRoot(std::string(HORDEDASH_SOURCE_ASSETS) + "/resources");
    NUK::RegisterTweenLayoutTypes();
    NUK::RegisterMenuLayoutTypes();
    RegisterRunnerLayoutTypes();
    RegisterCameraLayoutTypes();
    RegisterStagePropsLayoutTypes();
    RegisterStageLayoutTypes();
    RegisterDriverLayoutTypes();
    NUK::ResourceScene::Build(
        R"({"pools": [{"template": "stage/MapEnvironment_01.json"}, {"template": "anim/rigs/Hellicopter.json"},
                      {"template": "stage/Item_TitleLogo.json"}, {"template": "layouts/Canvas_InGame.json"}]})",
        "window pools");
    GameObject::Create("Director")->AddComponent<Director>();
}

TEST(InGameTest, TheRaceShowsProgressBarsNameTagsAndTheLeaderMarkThenTheGoalScene) {
    g_seen = {};
    g_seen.race_png = FreshArtifactPath("ingame_race.png");
    const std::string goal_png = FreshArtifactPath("ingame_goal.png");
    ASSERT_TRUE(RunInWindow(30 * 120, BuildScene, goal_png));
    EXPECT_TRUE(g_seen.racing) << "the race never started";
    EXPECT_TRUE(g_seen.race_shot) << "no picture of the race";
    EXPECT_GT(g_seen.progress[0], 0.05f) << "the player did not get going";
    EXPECT_EQ(g_seen.tags_shown, 4);
    EXPECT_GE(g_seen.leader, 0);
    EXPECT_GE(g_seen.winner, 0) << "nobody reached the goal";
    Screenshot race, goal;
    ASSERT_TRUE(race.Load(g_seen.race_png));
    ASSERT_TRUE(goal.Load(goal_png));
}

}  // namespace
