// Draws three ragdoll example rigs in a real window (under Xvfb): one as it is, one invisible
// (the outline-only look) and one invincible, with their blob shadows on the floor.
#include <gtest/gtest.h>

#include <string>

#include "SceneShapes.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"

using namespace hd;

namespace {

constexpr int kRigs = 3;  // plain, invisible, invincible

struct Probes {
    Ref<Transform> rigs[kRigs];
    Vector3 chest[kRigs];       // the chest's centre on screen
    Vector3 chest_edge[kRigs];  // just inside the chest's side
    Vector3 shadow[kRigs];      // the shadow's centre on screen
    Vector3 head[kRigs];        // the head's centre on screen
    Vector3 bare_floor;         // floor far from every rig
};
Probes g_probes;

class ProbeRecorder final : public ComponentT<ProbeRecorder> {
public:
    void LateUpdate() override {
        Camera* cam = Camera::main();
        for (int r = 0; r < kRigs; ++r) {
            Transform* rig = g_probes.rigs[r].get();
            if (!rig) continue;
            Transform* chest = rig->Find("Hips/Spine/Chest");
            g_probes.chest[r] = cam->WorldToScreenPoint(chest->TransformPoint({0, 0.1f, 0}));
            g_probes.chest_edge[r] = cam->WorldToScreenPoint(chest->TransformPoint({0.19f, 0.1f, -0.11f}));
            g_probes.shadow[r] = cam->WorldToScreenPoint(rig->Find("Shadow")->position());
            g_probes.head[r] = cam->WorldToScreenPoint(
                rig->Find("Hips/Spine/Chest/Neck/Head")->TransformPoint({0, 0.14f, 0}));
        }
        g_probes.bare_floor = cam->WorldToScreenPoint({0, 0, 2.5f});
    }
};

void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    RegisterRunnerLayoutTypes();
    RigStage({0, 1.6f, -3.2f}, {0, 0.7f, 0}, {60, -20, 0})->AddComponent<ProbeRecorder>();

    for (int r = 0; r < kRigs; ++r) {
        GameObject* rig = LayoutLoader::Instantiate("anim/rigs/RagdollRunner.json");
        if (!rig) return;
        rig->transform()->setPosition({0.8f * (r - 1), 0, 0});
        rig->transform()->setRotation(Quaternion::Euler({0, 180, 0}));
        g_probes.rigs[r] = rig->transform();
    }
    g_probes.rigs[1]->gameObject()->GetComponent<CharacterRagdollAnimatorController>()->SetOnlyOutline(true);
    g_probes.rigs[2]->gameObject()->GetComponent<CharacterRagdollAnimatorController>()->SetOutline(true);
}

}  // namespace

TEST(RunnerRigTest, DrawsThePlainTheInvisibleAndTheInvincibleLook) {
    const std::string png = FreshArtifactPath("runner_rig.png");
    ASSERT_TRUE(RunInWindow(12, BuildScene, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    const Rgb floor = img.AtPoint(g_probes.bare_floor);
    for (int r : {0, 2}) {
        const Rgb chest = img.AtPoint(g_probes.chest[r]);
        EXPECT_GT(chest.b, chest.r + 60) << "rig " << r << ": the chest is the runner's blue";
    }
    // The invisible rig shows the sky through its head (as between the heads, on the same row)
    // and a light rim around it.
    const Rgb see_through = img.AtPoint(g_probes.head[1]);
    const Rgb sky = img.AtPoint((g_probes.head[0] + g_probes.head[1]) * 0.5f);
    EXPECT_TRUE(NearRgb(see_through, sky.r, sky.g, sky.b, 16))
        << "invisible head " << see_through.r << "," << see_through.g << "," << see_through.b << " vs sky "
        << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(sky.b, sky.r + 30) << "the probe between the heads should see the sky";
    int rim = 0;
    const Vector3 from = g_probes.chest[1],
                  to = g_probes.chest_edge[1] + (g_probes.chest_edge[1] - g_probes.chest[1]);
    for (int i = 0; i <= 40; ++i) rim += White(img.AtPoint(Vector3::Lerp(from, to, i / 40.0f)));
    EXPECT_GT(rim, 0) << "no outline across the invisible chest's side";
    // Each rig's blob shadow darkens the floor under it.
    for (int r = 0; r < kRigs; ++r) {
        const Rgb shade = img.AtPoint(g_probes.shadow[r]);
        EXPECT_LT(shade.sum(), floor.sum() - 40) << "rig " << r << ": no shadow";
    }
}
