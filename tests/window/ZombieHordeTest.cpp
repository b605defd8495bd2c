// The crowd simulated in a real window (under Xvfb): 500 baked zombies stepped by the zombie crowd
// on physics swarm four runners standing on a course, pile up behind the ones that hold on, and
// fall off the course's edge; the whole crowd is still two instanced draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Screenshot.h"
#include "WindowRun.h"
#include "crowd/zombie/ZombieManager.h"
#include "crowd/zombie/ZombieModel.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "platform/core/Random.h"
#include "platform/io/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "showcase/ShowcaseList.h"

using namespace hd;

namespace {

constexpr int kZombies = 500;
constexpr int kRunners = 4;

// BuildScene is handed to RunInWindow as a plain function and returns nothing, so it and the
// recorder leave their findings here for the test body to check once the run is over.
struct Seen {
    std::string error;
    std::shared_ptr<Material> body, outline;
    int crowd_calls = 0;
    int clinging = 0, near_runners = 0, fallen = 0;
};
Seen g_seen;

// Tallies the crowd's states and draws on every late update, overwriting the previous tally, so
// what the test reads is the state at the last update and not a sum over the run.
class Recorder final : public ComponentT<Recorder> {
public:
    Ref<ZombieManager> crowd;
    std::vector<Vector3> runners;
    void LateUpdate() override {
        g_seen.clinging = g_seen.near_runners = g_seen.fallen = 0;
        for (const Ref<Zombie>& z : crowd->zombies()) {
            const ZombieStatus& s = z->state();
            // A comparison adds 0 or 1, so this counts the zombies in that state.
            g_seen.clinging += s.state == GameConstant::eZombie::ATTACK_CLING;
            g_seen.fallen +=
                s.state == GameConstant::eZombie::FALL || s.state == GameConstant::eZombie::DISABLE;
            // These are the spots where the runners were placed, stored once by BuildScene. A
            // runner that gets pushed away does not take its 3-unit circle along.
            for (Vector3 r : runners)
                if (Vector3::Distance(z->transform()->position(), r) < 3.0f) {
                    ++g_seen.near_runners;
                    // Counts a zombie once even where circles overlap: the spots (-4, 10) and (1,
                    // 12) are about 5.4 apart, less than two radii of 3.
                    break;
                }
        }
        if (!RenderSystem::current()) return;
        g_seen.crowd_calls = 0;
        // Draws are summed over all camera passes and matched by material identity, so a crowd
        // split into more batches, or drawn by a second camera, pushes the count above the
        // expected 2.
        for (const CameraPass& pass : RenderSystem::current()->lastPlan().cameras)
            for (const DrawCall& call : pass.calls)
                g_seen.crowd_calls += call.material == g_seen.body || call.material == g_seen.outline;
    }
};

// The size is applied as the scale of a shared box primitive, and the position is the box's
// centre. The floor at y -0.5 with height 1 therefore has its top at y 0, the height at which
// zombies and runners are placed.
GameObject* Block(Vector3 at, Vector3 size, int layer, Color color) {
    auto* go = GameObject::Create("Block");
    go->setLayer(layer);
    go->transform()->setPosition(at);
    go->transform()->setLocalScale(size);
    go->AddComponent<BoxCollider>();
    go->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Primitive(ePrimitiveType::Box);
    auto material = std::make_shared<Material>(Shader::Find("HordeDash/Lit"));
    material->setColor(color);
    go->AddComponent<MeshRenderer>()->setSharedMaterial(material);
    return go;
}

void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    Paths::SetGeneratedResourcesPath(HORDEDASH_GENERATED);
    GameConstant::SetSettings(GameSettings::LoadFile(GameSettings::DefaultPath()));
    auto bake = VertexAnimationData::Load();
    auto list = ShowcaseList::Load();
    // On a failed load the scene stays without crowd and recorder. The test stops on the stored
    // error before it looks at the counts, which would all be zero.
    if (!bake || !list) {
        g_seen.error = !bake ? bake.error() : list.error();
        return;
    }
    std::vector<ZombieModel::Look> looks;
    for (const auto& v : list.value().zombieVariants) looks.push_back(v.colors);
    auto model = ZombieModel::Create(bake.value(), looks);
    // The recorder recognises the crowd's draws by comparing against these two pointers, so they
    // must be the model's own materials and not copies.
    g_seen.body = model->material();
    g_seen.outline = model->outlineMaterial();

    auto* cam = GameObject::Create("MainCamera");
    cam->transform()->setPosition({0, 9, -7});
    cam->transform()->LookAt({0, 0, 12});
    cam->AddComponent<Camera>();
    auto* light = GameObject::Create("Directional Light");
    light->transform()->setRotation(Quaternion::Euler(50, -30, 0));
    light->AddComponent<Light>()->color = Palette::Sun;
    // The course: a floor 16 wide (its right edge in view), a low step and two walls.
    Block({0, -0.5f, 20}, {16, 1, 60}, 10, Palette::Floor);
    Block({-3, 1, 18}, {5, 2, 0.6f}, 14, Color(0.55f, 0.6f, 0.75f));
    Block({5, 1, 24}, {4, 2, 0.6f}, 14, Color(0.55f, 0.6f, 0.75f));

    auto* crowd = GameObject::Create("ZombieManager")->AddComponent<ZombieManager>();
    crowd->Initialize(nullptr, model);
    // A fixed seed keeps the placements the same from run to run, so the thresholds in the test
    // are held against one known crowd.
    RandomStream place(23);
    std::vector<ZombiePlacement> placements(kZombies);
    for (ZombiePlacement& p : placements) {
        // The range is wider than the floor, which spans x -8 to 8. About 3 parts in 19, some 79
        // of the 500, start beyond an edge with no floor below them and feed the count of fallen
        // zombies. In z the whole range lies over the floor.
        p.position = {place.Range(-9.5f, 9.5f), 0.0f, place.Range(3.0f, 36.0f)};
        p.rotation = Quaternion::Euler(0, place.Range(0.0f, 360.0f), 0);
        p.is_runner = place.Range(0, 3);
        p.range = 12.0f;
        p.action_type = GameConstant::eZombieAction::NotThrown;
    }
    crowd->Setup(placements, GameObject::Create("Stage")->transform());

    auto* recorder = GameObject::Create("Recorder")->AddComponent<Recorder>();
    recorder->crowd = crowd;
    std::vector<Character*> runners;
    const Vector3 spots[kRunners] = {{-4, 0, 10}, {1, 0, 12}, {6.5f, 0, 9}, {-1, 0, 22}};
    for (int i = 0; i < kRunners; ++i) {
        auto* go = GameObject::Create("Runner");
        // Each runner gets a layer of its own, 20 to 23, and the same number goes to
        // Character::Setup below; the two must stay equal.
        go->setLayer(20 + i);
        go->transform()->setPosition(spots[i]);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        // The collider's centre is lifted by 1, as the look's is below, so the runner's own origin
        // stays at floor level.
        capsule->setCenter({0, 1, 0});
        capsule->setRadius(0.4f);
        // Without this, the zombies pressing against the capsule could tip the runner over.
        go->AddComponent<Rigidbody>()->setConstraints(RigidbodyConstraints::FreezeRotation);
        // The mesh sits on a child so that its 0.8 scale shapes only the picture and leaves the
        // collider's radius alone.
        auto* look = GameObject::Create("Look", go->transform());
        look->transform()->setLocalPosition({0, 1, 0});
        look->transform()->setLocalScale({0.8f, 1, 0.8f});
        look->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Primitive(ePrimitiveType::Capsule);
        auto material = std::make_shared<Material>(Shader::Find("HordeDash/Lit"));
        material->setColor(Color(0.2f, 0.45f, 1.0f));
        look->AddComponent<MeshRenderer>()->setSharedMaterial(material);
        auto* runner = go->AddComponent<Character>();
        runner->Setup(spots[i], Quaternion::identity(), 20 + i, "runner", false);
        runner->IngameStart();
        runners.push_back(runner);
        recorder->runners.push_back(spots[i]);
    }
    // Comes last because it takes the finished list of runners, after Initialize has given the
    // crowd its model and Setup its zombies.
    crowd->StartIngame(runners);
}

}  // namespace

TEST(ZombieHordeTest, FiveHundredZombiesSwarmTheRunnersInTwoDraws) {
    const std::string png = FreshArtifactPath("zombie_horde.png");
    ASSERT_TRUE(RunInWindow(90, BuildScene, png));
    // Checked before the counts, so a failed load is reported by its own message and not as a
    // crowd with no draws.
    ASSERT_TRUE(g_seen.error.empty()) << g_seen.error;
    EXPECT_EQ(g_seen.crowd_calls, 2) << "the body and the outline; the crowd must take at most four draws";
    EXPECT_GT(g_seen.clinging, 0) << "zombies hold on to the runners";
    EXPECT_GT(g_seen.near_runners, 40) << "and pile up around them";
    EXPECT_GT(g_seen.fallen, 0) << "some fall off the course's edge";
    Screenshot img;
    // Only proves that the picture was written and can be read back; its pixels are not examined
    // here.
    ASSERT_TRUE(img.Load(png)) << png;
}
