// The eight gimmicks on a strip of course in a real window (under Xvfb), seen from behind and
// above as the race camera sees them, with a runner for scale: each must read at a glance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneShapes.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "framework/menu/ResourceScene.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/gimmick/GimmickLayoutTypes.h"
#include "level/gimmick/Gimmick_Base.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"

using namespace hd;

namespace {

constexpr int kKinds = 8;

// Where each gimmick lies: two rows of four across the course.
Vector3 Place(int id) {
    return {-3.6f + 2.4f * static_cast<float>(id % 4), 0.0f, id < 4 ? 6.0f : 11.5f};
}

// The near edge of each gimmick's ring on screen, taken after the frame's updates.
std::vector<Vector3> g_rings;

class ProbeRecorder final : public ComponentT<ProbeRecorder> {
public:
    void LateUpdate() override {
        Camera* cam = Camera::main();
        if (!cam) return;
        g_rings.clear();
        for (int id = 0; id < kKinds; ++id)
            g_rings.push_back(cam->WorldToScreenPoint(Place(id) + Vector3{0.0f, 0.06f, -0.75f}));
    }
};

void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    NUK::RegisterTweenLayoutTypes();
    RegisterRunnerLayoutTypes();
    RegisterGimmickLayoutTypes();
    std::string pools;
    for (int id = 0; id < kKinds; ++id)
        pools += std::string(id ? "," : "") + R"({"template": "gimmick/)" + Gimmick_Base::PrefabName(id) +
                 R"(.json", "multiInstance": true})";
    NUK::ResourceScene::Build(R"({"pools": [)" + pools + "]}", "window pools");
    GameObject* cam = RigStage({0.0f, 8.0f, -6.0f}, {0.0f, 0.8f, 8.5f}, {50.0f, -30.0f, 0.0f});
    cam->AddComponent<ProbeRecorder>();
    Solid("Course", ePrimitiveType::Box, {0.0f, -0.2f, 8.0f}, {12.0f, 0.4f, 26.0f}, Lit(Palette::Floor));
    for (float x : {-6.2f, 6.2f})
        Solid("Trim", ePrimitiveType::Box, {x, -0.1f, 8.0f}, {0.5f, 0.6f, 26.0f}, Lit(Palette::FloorStripe));
    if (GameObject* runner = LayoutLoader::Instantiate("anim/rigs/RagdollRunner.json"))
        runner->transform()->setPosition({0.0f, 0.0f, 1.5f});
    for (int id = 0; id < kKinds; ++id) Gimmick_Base::Spawn(id, nullptr, Place(id));
}

TEST(GimmicksTest, EachKindShowsItsOwnColourOnTheCourse) {
    const std::string png = FreshArtifactPath("gimmicks_on_course.png");
    ASSERT_TRUE(RunInWindow(40, BuildScene, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png));
    ASSERT_EQ(g_rings.size(), static_cast<size_t>(kKinds));
    std::vector<Rgb> rings;
    for (int id = 0; id < kKinds; ++id) {
        const Rgb c = img.AtPoint(g_rings[id]);
        rings.push_back(c);
        const int spread = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        // The floor is a warm grey; every ring but the ghost's pale one is strongly coloured.
        EXPECT_GT(spread, id == 5 ? 20 : 60) << Gimmick_Base::PrefabName(id) << " ring is " << c.r << ","
                                             << c.g << "," << c.b;
    }
    // The arrows up and down differ in colour at a glance (green against purple).
    EXPECT_GT(rings[1].g, rings[1].r + 40);
    EXPECT_GT(rings[3].b, rings[3].g + 40);
}

}  // namespace
