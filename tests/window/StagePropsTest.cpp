// The map environments, the goal helicopter and the title logo in a real window (under Xvfb), on
// a stand-in strip of course with a runner at its start: one picture per environment looking down
// the course to the helicopter, and one of the title view with the logo.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

#include "SceneShapes.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "framework/routine/Co.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "framework/tween/TweenUtility.h"
#include "level/camera/CameraLayoutTypes.h"
#include "level/camera/MainCameraController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "level/stage/Hellicopter.h"
#include "level/stage/MapEnvironment.h"
#include "level/stage/StagePropsLayoutTypes.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"

using namespace hd;

namespace {

constexpr float kGoalZ = 34.0f;
constexpr float kLogoZ = 8.0f;  // the stage set-up puts the logo 8 ahead of the start

struct Probes {
    Ref<Transform> heli_body;
    Ref<Transform> logo;
    Vector3 heli;  // the cabin beside its door, on screen
    Vector3 logo_centre;
    Vector3 sky;  // high above the course, near the top of the picture
    Vector3 pad;  // the helipad's centre on screen
};
Probes g_probes;

class ProbeRecorder final : public ComponentT<ProbeRecorder> {
public:
    void LateUpdate() override {
        Camera* cam = Camera::main();
        if (!cam) return;
        if (g_probes.heli_body)
            g_probes.heli =
                cam->WorldToScreenPoint(g_probes.heli_body->TransformPoint({-1.35f, 1.8f, -1.2f}));
        if (g_probes.logo) g_probes.logo_centre = cam->WorldToScreenPoint(g_probes.logo->position());
        if (g_probes.heli_body)
            g_probes.pad = cam->WorldToScreenPoint(g_probes.heli_body->parent()->position());
        g_probes.sky = {cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.95f, 0};
    }
};

// A flat strip of course with trimmed edges and a wall to climb, from behind the start to the goal.
void StandInCourse() {
    const float length = kGoalZ + 14.0f, mid = length * 0.5f - 6.0f;
    Solid("Floor", ePrimitiveType::Box, {0, -0.25f, mid}, {9, 0.5f, length}, Lit(Palette::Floor));
    for (float x : {-4.7f, 4.7f})
        Solid("Trim", ePrimitiveType::Box, {x, -0.15f, mid}, {0.5f, 0.7f, length}, Lit(Palette::FloorStripe));
    Solid("Wall", ePrimitiveType::Box, {0, 0.75f, 18}, {9, 1.5f, 1}, Lit(Color::FromHex(0x7A8CA8)));
    Solid("Ledge", ePrimitiveType::Box, {0, 1.55f, 18}, {9, 0.12f, 1.05f}, Lit(Color::FromHex(0xF4F1E6)));
}

enum class eShot { Environment, Title, LiftOff };

void BuildScene(int environment, eShot shot) {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    NUK::RegisterTweenLayoutTypes();
    RegisterRunnerLayoutTypes();
    RegisterCameraLayoutTypes();
    RegisterStagePropsLayoutTypes();
    NUK::ResourcePack* pack = NUK::ResourceScene::Build(
        R"({"pools": [{"template": "stage/MapEnvironment_01.json"}, {"template": "stage/MapEnvironment_02.json"},
                      {"template": "stage/MapEnvironment_03.json"}, {"template": "stage/MapEnvironment_04.json"},
                      {"template": "anim/rigs/Hellicopter.json"}, {"template": "stage/Item_TitleLogo.json"}]})",
        "window pools");
    MapEnvironment::Setup(environment);
    StandInCourse();

    GameObject* runner = LayoutLoader::Instantiate("anim/rigs/RagdollRunner.json");
    GameObject* start = GameObject::Create("Start_01");
    auto* heli = pack->Rent<Hellicopter>("Hellicopter");
    if (!runner || !heli) return;
    heli->Setup({0, 0, kGoalZ});
    g_probes.heli_body = heli->transform()->Find("Body");

    GameObject* rig = LayoutLoader::Instantiate("camera/MainCameraRoot.json");
    auto* camera = rig ? rig->GetComponent<MainCameraController>() : nullptr;
    if (!camera) return;
    rig->AddComponent<ProbeRecorder>();
    if (shot == eShot::Title) {
        auto* logo = pack->Rent<GameObject>("Item_TitleLogo");
        logo->SetActive(true);
        logo->transform()->setPosition(start->transform()->position() + Vector3{0, 0, kLogoZ});
        const NUK::TweenList tweens = NUK::TweenUtility::GetTweens(logo);
        NUK::TweenUtility::Reset(tweens, "", false, true);
        NUK::TweenUtility::Play(tweens, "in", true);
        g_probes.logo = logo->transform()->Find("Logo");
        camera->SetTitle(start->transform());
    } else if (shot == eShot::LiftOff) {
        // The winner has boarded: the goal views play while the helicopter lifts off.
        start->transform()->setPosition({0, 0, kGoalZ});
        camera->Fixed(start->transform());
        camera->PlayNoramlGoalLookProduction(0.5f);
        NUK::TweenUtility::Reset(camera->tweens(), "normal_goal_look", true, true);
        camera->PlayNormalGoalProduction();
        heli->PlayGoalProduction();
        runner->transform()->SetParent(heli->GetCharacterTargetTransform(), false);
    } else {
        // The matching view from part way down the course, so sky, scenery and goal all show.
        start->transform()->setPosition({0, 0, 14});
        camera->Fixed(start->transform());
        NUK::TweenUtility::Reset(camera->tweens(), "title_to_matching", true, true);
    }
}

// Runs one shot in the window and loads its picture (fresh probes for each).
::testing::AssertionResult Shoot(const std::string& file, int environment, eShot shot, int frames,
                                 Screenshot& img) {
    g_probes = {};
    const std::string png = FreshArtifactPath(file);
    if (auto run = RunInWindow(
            frames, [=] { BuildScene(environment, shot); }, png);
        !run)
        return run;
    if (!img.Load(png)) return ::testing::AssertionFailure() << "no picture " << png;
    return ::testing::AssertionSuccess();
}

TEST(StagePropsTest, EachEnvironmentHasItsOwnSkyAndTheHelicopterShowsAtTheGoal) {
    Rgb skies[4];
    for (int e = 1; e <= 4; ++e) {
        Screenshot img;
        ASSERT_TRUE(Shoot(fmt::format("stage_environment_{}.png", e), e, eShot::Environment, 45, img));
        skies[e - 1] = img.AtPoint(g_probes.sky);
        const Rgb cabin = img.AtPoint(g_probes.heli);
        EXPECT_GT(cabin.r, cabin.g + 40)
            << "environment " << e << ": the red cabin at " << g_probes.heli.x << "," << g_probes.heli.y
            << " is " << cabin.r << "," << cabin.g << "," << cabin.b;
    }
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_FALSE(NearRgb(skies[a], skies[b].r, skies[b].g, skies[b].b, 30))
                << "environments " << a + 1 << " and " << b + 1 << " share a sky";
}

TEST(StagePropsTest, TheTitleViewShowsTheLogoAboveTheCourse) {
    Screenshot img;
    ASSERT_TRUE(Shoot("title_logo.png", 1, eShot::Title, 45, img));
    // The middle of the logo is the board between the lines; the letters' warm faces lie above it.
    int warm = 0;
    for (int i = -20; i <= 20; ++i) {
        const Rgb p = img.AtPoint(g_probes.logo_centre + Vector3{i * 4.0f, 30.0f, 0});
        warm += p.r > 200 && p.g > 100 && p.b < 120;
    }
    EXPECT_GT(warm, 3) << "no yellow-orange letters above the logo's centre";
    EXPECT_GT(g_probes.logo_centre.y, img.height() * 0.5f) << "the logo stands in the upper half";
}

TEST(StagePropsTest, TheHelicopterLiftsOffWithTheWinnerInTheGoalView) {
    Screenshot img;
    ASSERT_TRUE(Shoot("goal_liftoff.png", 3, eShot::LiftOff, 90, img));
    EXPECT_GT(g_probes.heli.y, g_probes.pad.y + 100) << "the cabin has risen well above its pad";
    const Rgb cabin = img.AtPoint(g_probes.heli);
    EXPECT_GT(cabin.r, cabin.g + 40) << "the red cabin is " << cabin.r << "," << cabin.g << "," << cabin.b;
}

}  // namespace
