// Draws 500 baked zombies over a field in a real window (under Xvfb): the whole crowd is one
// instanced draw and its outline another, its vertices come from the baked textures, and the picture shows a
// horde.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screenshot.h"
#include "WindowRun.h"
#include "ZombieField.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderSystem.h"

using namespace hd;

namespace {

constexpr int kZombies = 500;

struct Seen {
    std::string error;
    std::shared_ptr<Material> body, outline;
    int crowd_calls = 0;
    int crowd_instances = 0;
    std::vector<Vector3> heads;  // on screen, at the last frame
    std::vector<Vector3> feet;
};
Seen g_seen;

// Counts the crowd's draws in the frame's plan and where each zombie stands on screen.
class Recorder final : public ComponentT<Recorder> {
public:
    std::vector<GameObject*> zombies;
    void LateUpdate() override {
        g_seen.heads.clear();
        g_seen.feet.clear();
        for (GameObject* z : zombies) {
            const Vector3 p = z->transform()->position();
            g_seen.heads.push_back(Camera::main()->WorldToScreenPoint(p + Vector3(0, 1.6f, 0)));
            g_seen.feet.push_back(Camera::main()->WorldToScreenPoint(p));
        }
        if (!RenderSystem::current()) return;
        g_seen.crowd_calls = g_seen.crowd_instances = 0;
        for (const CameraPass& pass : RenderSystem::current()->lastPlan().cameras)
            for (const DrawCall& call : pass.calls)
                if (call.material == g_seen.body || call.material == g_seen.outline) {
                    ++g_seen.crowd_calls;
                    g_seen.crowd_instances += static_cast<int>(call.count);
                }
    }
};

void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    Paths::SetGeneratedResourcesPath(HORDEDASH_GENERATED);
    ZombieField field = ZombieField::Build(kZombies, 19);
    g_seen.error = field.error;
    if (!field.model) return;
    g_seen.body = field.model->material();
    g_seen.outline = field.model->outlineMaterial();
    GameObject::Create("Recorder")->AddComponent<Recorder>()->zombies = field.zombies;
}

bool SkinGreen(Rgb p) {
    return p.g > p.r + 4 && p.g > p.b + 20;
}

}  // namespace

TEST(ZombieCrowdTest, FiveHundredBakedZombiesInTwoInstancedDraws) {
    const std::string png = FreshArtifactPath("zombie_crowd.png");
    ASSERT_TRUE(RunInWindow(12, BuildScene, png));
    ASSERT_TRUE(g_seen.error.empty()) << g_seen.error;
    EXPECT_EQ(g_seen.crowd_calls, 2) << "the body and the outline; the crowd must take at most four draws";
    EXPECT_EQ(g_seen.crowd_instances, 2 * kZombies) << "every zombie in view is drawn, with its outline";

    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    // The heads stand where the baked pose puts them: most probes above a zombie's feet show a
    // zombie's skin, shirt or outline, not the floor; the floor shows between the nearest ones.
    int on_zombie = 0, green = 0;
    for (size_t i = 0; i < g_seen.heads.size(); ++i) {
        const Rgb head = img.AtPoint(g_seen.heads[i]);
        if (!NearRgb(head, 233, 228, 212, 40)) ++on_zombie;  // not the lit floor
        if (SkinGreen(head)) ++green;
    }
    EXPECT_GT(on_zombie, kZombies * 9 / 10);
    EXPECT_GT(green, kZombies / 4) << "their heads are the looks' green skin";

    // A horde: zombie colours over much of the picture's lower two thirds.
    int crowd_pixels = 0, pixels = 0;
    for (int y = 0; y < img.height() * 2 / 3; y += 3)
        for (int x = 0; x < img.width(); x += 3, ++pixels)
            if (!NearRgb(img.At(x, y), 233, 228, 212, 40) && img.At(x, y).b < 200) ++crowd_pixels;
    EXPECT_GT(crowd_pixels, pixels / 4);

    // They move: the same horde a fifth of a second later differs in many places.
    const std::string later_png = FreshArtifactPath("zombie_crowd_later.png");
    ASSERT_TRUE(RunInWindow(18, BuildScene, later_png));
    Screenshot later;
    ASSERT_TRUE(later.Load(later_png)) << later_png;
    int moved = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (!NearRgb(img.At(x, y), later.At(x, y).r, later.At(x, y).g, later.At(x, y).b, 24)) ++moved;
    EXPECT_GT(moved, crowd_pixels / 4) << "of the crowd's pixels changed";
}
