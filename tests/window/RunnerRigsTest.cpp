// The six runner bodies in a real window (under Xvfb): on three shelves, each in another motion,
// then two of the same runner half a run cycle apart, then all 24 skins in a grid, then the six
// bodies fallen as ragdolls onto the floor. Probes are found
// with the camera's own world-to-screen maths; the pictures stay in the artifacts folder for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Screenshot.h"
#include "WindowRun.h"
#include "level/runner/CharacterDropShadow.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "platform/anim/Animator.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

using namespace hd;

namespace {

struct Pose {
    const char* skin;
    const char* state;
    int layer;
    float seconds;
};

// One skin of each body, each frozen in a motion that shows its silhouette.
const Pose kShelves[] = {
    {"Skin_01", "Run00", 0, 0.1f}, {"Skin_02", "ThrowWait", 3, 0.2f}, {"Skin_03", "Jump", 0, 0.5f},
    {"Skin_04", "Climb", 0, 0.2f}, {"Skin_05", "Dance00", 0, 0.2f},   {"Skin_06", "Slide", 0, 0.4f},
};
constexpr int kRigs = 6;
constexpr int kSkins = 24;
constexpr float kGallerySpacing = 1.45f;

struct Probes {
    Ref<Transform> rigs[kSkins];
    Vector3 chest[kSkins];
    Vector3 beside[kSkins];  // background half a column to the side, at chest height
    Vector3 head[kSkins];
    Vector3 beside_head[kSkins];
    Vector3 hand[kSkins];
    Vector3 root[kSkins];
    Vector3 hips[kSkins];       // the hips' centre on screen
    float head_height[kSkins];  // in the world
    Vector3 bare_floor;         // between the fallen runners' columns, at the far end
    int count = 0;
};
Probes g_probes;

class ProbeRecorder final : public ComponentT<ProbeRecorder> {
public:
    void LateUpdate() override {
        g_probes.bare_floor = Camera::main()->WorldToScreenPoint({0, 0, 6.0f});
        for (int r = 0; r < g_probes.count; ++r) {
            Transform* rig = g_probes.rigs[r].get();
            if (!rig) continue;
            Transform* chest = rig->FindDescendant("Chest");
            Transform* hand = rig->FindDescendant("HandL");
            Transform* head = rig->FindDescendant("Head");
            if (!chest || !hand || !head) continue;
            const Vector3 head_point = head->TransformPoint({0, 0.2f, 0});
            g_probes.head_height[r] = head->position().y;
            if (Transform* hips = rig->FindDescendant("Hips"))
                g_probes.hips[r] = Camera::main()->WorldToScreenPoint(hips->position());
            g_probes.head[r] = Camera::main()->WorldToScreenPoint(head_point);
            g_probes.beside_head[r] =
                Camera::main()->WorldToScreenPoint(head_point + Vector3{kGallerySpacing * 0.5f, 0, 0});
            const Vector3 chest_point = chest->TransformPoint({0, 0.15f, 0.1f});
            g_probes.chest[r] = Camera::main()->WorldToScreenPoint(chest_point);
            g_probes.beside[r] =
                Camera::main()->WorldToScreenPoint(chest_point + Vector3{kGallerySpacing * 0.5f, 0, 0});
            g_probes.hand[r] = Camera::main()->WorldToScreenPoint(hand->TransformPoint({0, -0.04f, 0}));
            g_probes.root[r] = Camera::main()->WorldToScreenPoint(rig->position());
        }
    }
};

void Stage(Vector3 camera, Vector3 target, float fov) {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    RegisterRunnerLayoutTypes();
    g_probes = Probes{};
    auto* cam = GameObject::Create("MainCamera");
    cam->transform()->setPosition(camera);
    cam->transform()->LookAt(target);
    cam->AddComponent<Camera>()->fieldOfView = fov;
    cam->AddComponent<ProbeRecorder>();
    auto* light = GameObject::Create("Directional Light");
    light->transform()->setRotation(Quaternion::Euler({50, -30, 0}));
    light->AddComponent<Light>()->color = Palette::Sun;
}

void Shelf(Vector3 centre, Vector3 size) {
    auto* shelf = GameObject::Create("Shelf");
    shelf->transform()->setPosition(centre);
    shelf->transform()->setLocalScale(size);
    shelf->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Primitive(ePrimitiveType::Box);
    auto material = std::make_shared<Material>(Shader::Find("HordeDash/Lit"));
    material->setColor(Palette::Floor);
    shelf->AddComponent<MeshRenderer>()->setSharedMaterial(material);
}

// Puts a skin at `position` facing the camera, plays `state` for `seconds` and freezes it there.
Transform* PoseRig(const char* skin, Vector3 position, float yaw, const char* state, int layer,
                   float seconds) {
    GameObject* rig = LayoutLoader::Instantiate(std::string("anim/rigs/skin/") + skin + ".json");
    if (!rig) {
        ADD_FAILURE() << skin << " does not load";
        return nullptr;
    }
    rig->transform()->setPosition(position);
    rig->transform()->setRotation(Quaternion::Euler({0, yaw, 0}));
    // Blob shadows lie on the ground (y = 0), below the shelves.
    rig->GetComponent<CharacterDropShadow>()->setEnabled(false);
    auto* animator = rig->GetComponent<Animator>();
    EXPECT_TRUE(animator->Play(layer == 0 ? state : "Run00", 0)) << skin;
    if (layer != 0) {
        EXPECT_TRUE(animator->Play(state, layer)) << skin;
    }
    animator->Advance(seconds);
    animator->speed = 0.0f;
    return rig->transform();
}

void BuildShelves() {
    Stage({0, 3.9f, -9.0f}, {0, 3.6f, 0}, 60.0f);
    for (int row = 0; row < 3; ++row) Shelf({0, row * 2.6f - 0.1f, 0.3f}, {4.6f, 0.2f, 1.6f});
    for (int r = 0; r < kRigs; ++r) {
        const Pose& p = kShelves[r];
        const Vector3 at{r % 2 == 0 ? -1.05f : 1.05f, (2 - r / 2) * 2.6f, 0};
        g_probes.rigs[r] = PoseRig(p.skin, at, r % 2 == 0 ? 160.0f : 200.0f, p.state, p.layer, p.seconds);
    }
    g_probes.count = kRigs;
}

// The same runner twice, half a stride apart.
void BuildRunPhases() {
    Stage({0, 1.6f, -4.6f}, {0, 1.0f, 0}, 50.0f);
    Shelf({0, -0.1f, 0.3f}, {4.0f, 0.2f, 2.0f});
    g_probes.rigs[0] = PoseRig("Skin_07", {-0.8f, 0, 0}, 90.0f, "Run00", 0, 0.0f);
    g_probes.rigs[1] = PoseRig("Skin_07", {0.8f, 0, 0}, 90.0f, "Run00", 0, 0.2f);
    g_probes.count = 2;
}

// All 24 skins idling in a grid of four columns.
void BuildGallery() {
    Stage({0, 5.9f, -16.0f}, {0, 5.6f, 0}, 50.0f);
    for (int i = 0; i < kSkins; ++i) {
        const std::string name = "Skin_" + std::string(i < 9 ? "0" : "") + std::to_string(i + 1);
        const Vector3 at{(static_cast<float>(i % 4) - 1.5f) * kGallerySpacing,
                         static_cast<float>(5 - i / 4) * 2.2f - 0.6f, 0};
        g_probes.rigs[i] = PoseRig(name.c_str(), at, 180.0f, "Idle", 0, 0.1f);
    }
    g_probes.count = kSkins;
}

// One skin of each body, knocked over backwards onto the floor as ragdolls: three rows of two,
// far enough apart that each lies alone.
void BuildFallen() {
    Stage({0, 7.0f, -3.4f}, {0, 0, 2.6f}, 55.0f);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->setSize({20, 1, 20});
    Shelf({0, -0.1f, 3.2f}, {4.0f, 0.2f, 8.0f});
    for (int r = 0; r < kRigs; ++r) {
        const Vector3 at{r % 2 == 0 ? -0.9f : 0.9f, 0, static_cast<float>(2 - r / 2) * 2.4f};
        g_probes.rigs[r] = PoseRig(kShelves[r].skin, at, 180.0f, "Run00", 0, 0.2f);
        auto* rig = g_probes.rigs[r]->gameObject()->GetComponent<CharacterRagdollAnimatorController>();
        rig->SetRagdollEnable(true);
        rig->mainRigidbody()->AddForce({r % 2 == 0 ? -0.3f : 0.3f, 0.5f, 1.5f}, ForceMode::VelocityChange);
    }
    g_probes.count = kRigs;
}

bool Same(const Rgb& a, const Rgb& b) {
    return NearRgb(a, b.r, b.g, b.b, 6);
}

}  // namespace

TEST(RunnerRigsTest, SixBodiesInSixMotions) {
    const std::string png = FreshArtifactPath("runner_bodies.png");
    ASSERT_TRUE(RunInWindow(8, BuildShelves, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    for (int r = 0; r < kRigs; ++r) {
        const Rgb chest = img.AtPoint(g_probes.chest[r]);
        EXPECT_FALSE(Dark(chest)) << kShelves[r].skin << ": the chest is in colour, not outline";
        const Rgb sky = img.AtPoint(g_probes.root[r] + Vector3{0, 300, 0});
        EXPECT_FALSE(Same(chest, sky)) << kShelves[r].skin;
    }
    // Every body draws its outline: pixels of the outline colour ring it.
    for (int r = 0; r < kRigs; ++r) {
        int ink = 0;
        for (int dy = -90; dy <= 90; dy += 2)
            for (int dx = -90; dx <= 90; dx += 2) {
                const Rgb c = img.At(g_probes.chest[r].x + static_cast<float>(dx),
                                     g_probes.chest[r].y + static_cast<float>(dy));
                ink += NearRgb(c, 0x1b, 0x1b, 0x2f, 10) ? 1 : 0;
            }
        EXPECT_GT(ink, 40) << kShelves[r].skin << ": a dark outline rims the body";
    }
}

TEST(RunnerRigsTest, TwoPhasesOfTheRunDiffer) {
    const std::string png = FreshArtifactPath("runner_run_phases.png");
    ASSERT_TRUE(RunInWindow(8, BuildRunPhases, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    // Each hand relative to its runner: half a stride apart the left hand swings from back to front.
    const Vector3 a = g_probes.hand[0] - g_probes.root[0];
    const Vector3 b = g_probes.hand[1] - g_probes.root[1];
    EXPECT_GT(std::abs(a.x - b.x), 25.0f) << "the arm swing shows on screen";
    const Rgb hand = img.AtPoint(g_probes.hand[0]);
    const Rgb same_spot = img.AtPoint(g_probes.root[1] + a);
    EXPECT_FALSE(Same(hand, same_spot)) << "the second runner's pose differs where the first one's hand is";
}

TEST(RunnerRigsTest, EverySkinDrawsInTheGallery) {
    const std::string png = FreshArtifactPath("runner_skins.png");
    ASSERT_TRUE(RunInWindow(8, BuildGallery, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    // A rig covers its place: its chest or its head differs from the background beside it.
    for (int i = 0; i < kSkins; ++i)
        EXPECT_TRUE(!Same(img.AtPoint(g_probes.chest[i]), img.AtPoint(g_probes.beside[i])) ||
                    !Same(img.AtPoint(g_probes.head[i]), img.AtPoint(g_probes.beside_head[i])))
            << "skin " << i + 1 << " is drawn in its place";
}

TEST(RunnerRigsTest, SixBodiesFallAsRagdolls) {
    const std::string png = FreshArtifactPath("runner_ragdolls.png");
    ASSERT_TRUE(RunInWindow(100, BuildFallen, png));
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    for (int r = 0; r < kRigs; ++r) {
        EXPECT_LT(g_probes.head_height[r], 0.5f) << kShelves[r].skin << " lies on the floor";
        EXPECT_GT(g_probes.head_height[r], 0.0f) << kShelves[r].skin << " above the floor";
        EXPECT_FALSE(Same(img.AtPoint(g_probes.hips[r]), img.AtPoint(g_probes.bare_floor)))
            << kShelves[r].skin << ": its body is drawn where it lies";
    }
}
