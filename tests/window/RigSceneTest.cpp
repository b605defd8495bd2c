// Draws two example runner rigs in a real window (under Xvfb), one idling and one running, and
// checks their parts at pixels found with the camera's own world-to-screen maths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneShapes.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "platform/anim/Animator.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"

using namespace hd;

namespace {

// Parts of both rigs whose screen positions the last frame records.
const char* const kParts[] = {"Hips/Spine/Chest/Neck/Head", "Hips/Spine/Chest",
                              "Hips/UpperLegL/LowerLegL/FootL"};
const Vector3 kPartCentres[] = {{0, 0.14f, 0}, {0, 0.1f, 0}, {0, 0, 0.05f}};
constexpr int kPartCount = 3;

struct Probes {
    Ref<Transform> rigs[2];
    Vector3 screen[2][kPartCount];
    Vector3 foot_local[2];
};
Probes g_probes;

class ProbeRecorder final : public ComponentT<ProbeRecorder> {
public:
    void LateUpdate() override {
        for (int r = 0; r < 2; ++r) {
            Transform* rig = g_probes.rigs[r].get();
            if (!rig) continue;
            for (int p = 0; p < kPartCount; ++p)
                g_probes.screen[r][p] =
                    Camera::main()->WorldToScreenPoint(rig->Find(kParts[p])->TransformPoint(kPartCentres[p]));
            g_probes.foot_local[r] = rig->InverseTransformPoint(rig->Find(kParts[2])->position());
        }
    }
};

void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    RigStage({0, 1.3f, -2.6f}, {0, 0.8f, 0}, {50, -30, 0})->AddComponent<ProbeRecorder>();

    for (int r = 0; r < 2; ++r) {
        GameObject* rig = LayoutLoader::Instantiate("anim/rigs/ExampleRunner.json");
        if (!rig) return;
        rig->transform()->setPosition({r == 0 ? -0.55f : 0.55f, 0, 0});
        rig->transform()->setRotation(Quaternion::Euler({0, r == 0 ? 160.0f : 200.0f, 0}));
        g_probes.rigs[r] = rig->transform();
    }
    g_probes.rigs[1]->gameObject()->GetComponent<Animator>()->SetTrigger("Run00");
}

}  // namespace

TEST(RigSceneTest, DrawsAnIdleAndARunningRig) {
    const std::string png = FreshArtifactPath("rig_scene.png");
    ASSERT_TRUE(RunInWindow(20, BuildScene, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    for (int r = 0; r < 2; ++r) {
        const Rgb head = img.AtPoint(g_probes.screen[r][0]);
        const Rgb chest = img.AtPoint(g_probes.screen[r][1]);
        EXPECT_GT(head.r, head.b + 40) << "rig " << r << ": the head is skin-coloured";
        EXPECT_GT(chest.b, chest.r + 60) << "rig " << r << ": the chest is the runner's blue";
    }
    // Half a second into the run the left foot has left its resting place; the idle one has not.
    const Vector3 rest{-0.1f, 0.03f, 0};
    EXPECT_NEAR(Vector3::Distance(g_probes.foot_local[0], rest), 0.0f, 0.03f);
    EXPECT_GT(Vector3::Distance(g_probes.foot_local[1], rest), 0.08f);
}
