// Boots the game with --stage / --bonus in a real window (under Xvfb) and photographs stages as a
// designer sees them: stage 1 from the title view at its start, a stage of each map environment
// from behind the player's runner standing at its start, the horde of a late stage's zombie
// field, and a bonus coin run. Each picture is taken with the clock frozen.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Screenshot.h"
#include "WindowRun.h"
#include "boot/Boot.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/settings/GameConstant.h"
#include "level/stage/ZombieAllocation.h"
#include "platform/app/Application.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderSystem.h"
#include "stageview/StageViewer.h"

using namespace hd;

namespace {

enum class eWhere { TitleView, RunnerAtStart, ZombieField, MidRun };

// The player's runner in the shipped skin, standing on the stage's player start facing the course,
// with the title logo gone as it is once the race starts.
void StandRunnerAtStart(const StageController& stage) {
    if (GameObject* logo = stage.titleLogo()) logo->SetActive(false);
    Vector3 position;
    Quaternion rotation;
    if (!stage.TryGetPlayerStartPosition(position, rotation)) return;
    GameObject* runner = GameObject::Create("Player");
    runner->transform()->setPosition(position);
    GameObject* rig = LayoutLoader::Instantiate("anim/rigs/skin/Skin_01.json");
    auto* skin = rig ? rig->GetComponent<CharacterRagdollAnimatorController>() : nullptr;
    if (!skin) return;
    skin->SetupPlayable(runner->transform(), static_cast<int>(GameConstant::eLayer::Player1));
    skin->PlayMotion(GameConstant::eCharacterMotion::Idle, true);
}

struct Shot {
    eWhere where = eWhere::TitleView;
    std::string png;
    bool shot = false;
    bool loaded = false;
    int zombies = 0;
};
Shot g_shot;

// Waits for the stage, goes where the picture is, lets a second play, freezes and photographs.
class Photographer final : public ComponentT<Photographer> {
public:
    void LateUpdate() override {
        auto* go = GameObject::Find("StageViewer");
        StageViewer* viewer = go ? go->GetComponent<StageViewer>() : nullptr;
        if (!viewer || !viewer->ready()) return;
        g_shot.loaded = viewer->stage() != nullptr;
        if (!g_shot.loaded) {
            Application::current()->Quit();
            return;
        }
        switch (_step++) {
            case 0: {
                std::vector<ZombieAllocation*> zombies;
                viewer->stage()->gameObject()->GetComponentsInChildren<ZombieAllocation>(zombies, true);
                g_shot.zombies = static_cast<int>(zombies.size());
                if (g_shot.where == eWhere::ZombieField && !zombies.empty()) {
                    // Over the middle of the crowd, looking along it.
                    std::vector<float> z;
                    for (auto* a : zombies) z.push_back(a->transform()->position().z);
                    std::nth_element(z.begin(), z.begin() + z.size() / 2, z.end());
                    viewer->JumpTo(viewer->DistanceNear(z[z.size() / 2]) + 10.0f);
                } else if (g_shot.where == eWhere::RunnerAtStart) {
                    StandRunnerAtStart(*viewer->stage());
                    viewer->JumpTo(0.0f);
                    viewer->SetPaused(true);
                } else if (g_shot.where == eWhere::MidRun) {
                    viewer->JumpTo(viewer->courseLength() * 0.3f);
                }
                _start = Time::time();
                break;
            }
            case 1:
                if (Time::time() - _start < 0.3f)
                    --_step;
                else
                    Time::setTimeScale(0.0f);
                break;
            case 2:
                g_shot.shot = RenderSystem::current()->SaveScreenshot(g_shot.png);
                Application::current()->Quit();
                break;
            default:
                break;
        }
    }

private:
    int _step = 0;
    float _start = 0;
};

// Runs --stage N (or --bonus N) in a window and takes its picture.
Screenshot Photograph(int number, bool bonus, eWhere where, const std::string& file) {
    g_shot = {};
    g_shot.where = where;
    g_shot.png = FreshArtifactPath(file);
    Screenshot img;
    AppOptions options;
    options.stage_view = number;
    options.stage_view_bonus = bonus;
    options.mute = true;
    options.frames = 900;  // a bound; the photographer quits once it has its picture
    EXPECT_TRUE(RunInWindow(options, [] {
        Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        Paths::SetGeneratedResourcesPath(HD_GENERATED_RESOURCES);  // the stages this build made
        Boot::BuildFirstScene();
        GameObject::Create("Photographer")->AddComponent<Photographer>();
    })) << file;
    EXPECT_TRUE(g_shot.loaded) << file;
    EXPECT_TRUE(g_shot.shot && img.Load(g_shot.png)) << file;
    return img;
}

// Share of the picture's pixels (on a coarse grid) that pass the test.
template <class F>
float Share(const Screenshot& img, F test, float y0 = 0.0f, float y1 = 1.0f) {
    int hits = 0, all = 0;
    for (float y = y0 * img.height(); y < y1 * img.height(); y += 4)
        for (float x = 0; x < img.width(); x += 4, ++all)
            if (test(img.At(x, y))) ++hits;
    return all ? static_cast<float>(hits) / all : 0.0f;
}

// The mean colour of a band of the picture.
Rgb Mean(const Screenshot& img, float y0, float y1) {
    long r = 0, g = 0, b = 0, n = 0;
    for (float y = y0 * img.height(); y < y1 * img.height(); y += 4)
        for (float x = 0; x < img.width(); x += 4, ++n) {
            const Rgb p = img.At(x, y);
            r += p.r, g += p.g, b += p.b;
        }
    return n ? Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)} : Rgb{};
}

// The meadow's ground, green under any environment's light; the sky, bright and not green.
bool Grass(Rgb p) {
    return p.g > p.r + 10 && p.g > p.b + 30;
}
bool Sky(Rgb p) {
    return !Grass(p) && p.r + p.g + p.b > 250;
}
bool ZombieSkin(Rgb p) {
    return NearRgb(p, 0x8f, 0xa6, 0x6e, 40);
}
bool CoinGold(Rgb p) {
    return p.r > 180 && p.g > 120 && p.b < 90 && p.r > p.g;
}

}  // namespace

TEST(StageViewTest, StageOneFromTheTitleView) {
    const Screenshot img = Photograph(1, false, eWhere::TitleView, "stage_001_title.png");
    if (img.width() == 0) return;
    EXPECT_GT(Share(img, Sky, 0.95f, 1.0f), 0.9f) << "sky over the top of the picture";
    EXPECT_GT(Share(img, Grass, 0.0f, 0.5f), 0.6f) << "the meadow ground under the start";
}

// Stages 5, 10, 15 and 20 are the last of each environment's first turn.
TEST(StageViewTest, AStageOfEachEnvironmentBehindTheRunnerAtItsStart) {
    std::vector<Rgb> skies;
    for (int environment = 1; environment <= 4; ++environment) {
        const int stage = environment * 5;
        const Screenshot img =
            Photograph(stage, false, eWhere::RunnerAtStart, fmt::format("stage_{:03}_start.png", stage));
        if (img.width() == 0) continue;
        skies.push_back(Mean(img, 0.93f, 1.0f));
        // The runner's blue shirt low in the middle of the picture, on the course.
        EXPECT_GT(Share(img, [](Rgb p) { return p.b > p.r + 40 && p.b > p.g + 20; }, 0.05f, 0.45f), 0.001f)
            << "stage " << stage << ": the runner at the start";
    }
    for (size_t i = 0; i < skies.size(); ++i)
        for (size_t j = i + 1; j < skies.size(); ++j)
            EXPECT_GT(std::abs(skies[i].r - skies[j].r) + std::abs(skies[i].g - skies[j].g) +
                          std::abs(skies[i].b - skies[j].b),
                      60)
                << "environments " << i + 1 << " and " << j + 1 << " share a sky";
}

TEST(StageViewTest, AZombieFieldOfALateStage) {
    const Screenshot img = Photograph(80, false, eWhere::ZombieField, "stage_080_zombies.png");
    if (img.width() == 0) return;
    EXPECT_EQ(g_shot.zombies, 500);
    EXPECT_GT(Share(img, ZombieSkin, 0.0f, 0.7f), 0.015f) << "the horde fills the field";
}

TEST(StageViewTest, ABonusCoinRun) {
    const Screenshot img = Photograph(1, true, eWhere::MidRun, "bonus_001_run.png");
    if (img.width() == 0) return;
    EXPECT_EQ(g_shot.zombies, 0);
    EXPECT_GT(Share(img, CoinGold, 0.0f, 0.7f), 0.003f) << "coins along the run";
    EXPECT_GT(Share(img, Sky, 0.9f, 1.0f), 0.9f);
}
