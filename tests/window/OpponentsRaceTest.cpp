// Three opponents racing stage 1 in a real window (under Xvfb): the stage view's scene with its
// map environment, the opponents set up, placed and started as the level driver does, a camera
// behind them, and the picture taken two seconds into the race with the clock frozen. The name
// tags over the runners belong to the level driver's widgets and are not part of this picture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RaceFixture.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "boot/Boot.h"
#include "crowd/npc/NPCManager.h"
#include "crowd/npc/NPCStage.h"
#include "data/masterdata/MasterDataManager.h"
#include "framework/message/MessageManager.h"
#include "framework/routine/Co.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "stageview/StageViewer.h"

using namespace hd;

namespace {

struct Shot {
    std::string png;
    bool shot = false;
    int running = 0;
    std::vector<std::string> names;
};
Shot g_shot;

class Stage1 final : public NPCStage {
public:
    StageController* controller = nullptr;
    const MasterData_StageData::StageData* stageData() const override { return controller->stageData(); }
    Vector3 goalPosition() const override { return controller->goalTransform()->position(); }
    void FillGimmicks(NPCThoughtSnapshot&) const override {}
};
Stage1 g_stage;
RaceLevel g_level;

// Waits for the stage and the tables, sets the opponents up on the stage's start points, races
// them for two seconds with the camera behind, freezes and photographs.
class RaceDirector final : public ComponentT<RaceDirector> {
public:
    void Start() override {
        MasterDataManager* data = MasterDataManager::instance();
        NUK::Co::Run(data->LoadAll(), NUK::Co::eType::Update, data->gameObject());
        std::ifstream file(std::string(HORDEDASH_SOURCE_ASSETS) +
                           "/resources/AssetBundles/InApp/Message/US_msg_game.txt");
        std::stringstream text;
        text << file.rdbuf();
        NUK::MessageManager::instance()->AddTable(text.str());
    }
    void LateUpdate() override {
        auto* go = GameObject::Find("StageViewer");
        StageViewer* viewer = go ? go->GetComponent<StageViewer>() : nullptr;
        if (!viewer || !viewer->ready() || MasterDataManager::instance()->isLoading()) return;
        if (!viewer->stage()) {
            Application::current()->Quit();
            return;
        }
        switch (_step) {
            case 0:
                viewer->setEnabled(false);  // this test's camera follows the runners
                SetUpOpponents(*viewer->stage());
                ++_step;
                break;
            case 1:
                if (!NUK::Co::IsRun(_set_up)) {
                    _manager->IngameStart(nullptr);
                    _start = Time::time();
                    ++_step;
                }
                break;
            case 2:
                Follow();
                if (Time::time() - _start >= 2.0f) {
                    for (NonPlayerCharacter* npc : _manager->GetCharacters()) {
                        g_shot.running += npc->state() == eCharacterState::Moving ? 1 : 0;
                        g_shot.names.push_back(npc->GetUserName());
                    }
                    Time::setTimeScale(0.0f);
                    ++_step;
                }
                break;
            case 3:
                g_shot.shot = RenderSystem::current()->SaveScreenshot(g_shot.png);
                Application::current()->Quit();
                break;
            default:
                break;
        }
    }

private:
    void SetUpOpponents(StageController& stage) {
        g_stage.controller = &stage;
        // The title logo leaves as the race starts.
        NUK::Co::Run(stage.TitleLogoOut(), NUK::Co::eType::Update, gameObject());
        GameObject* go = GameObject::Create("NPCManager");
        for (int layer : NPCManager::layer_index_list) {
            GameObject* body =
                RaceFixture::RunnerBody("NPC" + std::to_string(layer), {}, layer, go->transform());
            auto* npc = body->AddComponent<NonPlayerCharacter>();
            npc->SetLevel(&g_level);
            g_level.runners.push_back(npc);
        }
        _manager = go->AddComponent<NPCManager>();
        _manager->SetStage(&g_stage);
        std::vector<Vector3> before;
        std::vector<Transform*> starts;
        stage.TryGetNPCBeforeAssemblePosition(before);
        stage.TryGetNPCStartPosition(starts);
        NPCManager* manager = _manager.get();
        _set_up = NUK::Co::Run(
            [](NPCManager* m, std::vector<Vector3> at, std::vector<Transform*> to) -> NUK::Routine {
                co_yield m->InGameSetUp(at, true);
                co_yield m->MatchingComplete(to);
            }(manager, before, starts),
            NUK::Co::eType::Update, gameObject());
    }
    // Behind and above the three, looking a little ahead of them.
    void Follow() {
        Vector3 centre;
        const auto npcs = _manager->GetCharacters();
        for (NonPlayerCharacter* npc : npcs)
            centre = centre + npc->GetPosition() / static_cast<float>(npcs.size());
        Transform* eye = GameObject::Find("MainCamera")->transform();
        eye->setPosition(centre + Vector3{0.0f, 5.5f, -9.0f});
        eye->LookAt(centre + Vector3{0.0f, 0.5f, 3.0f});
    }

    Ref<NPCManager> _manager;
    NUK::Routine _set_up;
    int _step = 0;
    float _start = 0.0f;
};

}  // namespace

TEST(OpponentsRaceTest, ThreeOpponentsRunningOnStageOne) {
    g_shot = {};
    g_shot.png = FreshArtifactPath("opponents_race.png");
    AppOptions options;
    options.stage_view = 1;
    options.mute = true;
    options.frames = 900;  // a bound; the director quits once it has its picture
    ASSERT_TRUE(RunInWindow(options, [] {
        Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);
        Boot::BuildFirstScene();
        GameObject::Create("RaceDirector")->AddComponent<RaceDirector>();
    }));
    Screenshot img;
    ASSERT_TRUE(g_shot.shot && img.Load(g_shot.png));
    EXPECT_EQ(g_shot.running, 3) << "all three should be running two seconds in";
    ASSERT_EQ(g_shot.names.size(), 3u);
    for (const std::string& name : g_shot.names) EXPECT_FALSE(name.empty());
}
