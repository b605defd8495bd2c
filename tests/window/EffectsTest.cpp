// Plays the game's effects over two runners with the bird flock overhead in a real window (under
// Xvfb), freezes the clock while they are in flight and checks the saved frame around each one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EffectPack.h"
#include "SceneShapes.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "crowd/effect/EffectPlayer.h"
#include "crowd/effect/FlyingBirds.h"
#include "framework/routine/Co.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

using namespace hd;

namespace {

// These values index both g_world and g_screen, and their order matters: LateUpdate projects each
// probe before LevelUp through the camera, while LevelUp and TapPulse are read from the canvas. A
// new probe in the world must therefore go before LevelUp.
enum eProbe {
    SpeedArrows,
    Sweat,
    GoldStars,
    ShockRing,
    Bolt,
    Dust,
    Flock,
    SlowHalo,
    LevelUp,
    TapPulse,
    ProbeCount
};

// A screen with a parameter button and the tap hint's effect root, as the UI effects find them.
constexpr const char* kScreen = R"({"name": "Canvas_Test", "layer": 5,
  "components": [{"type": "Canvas", "sortingOrder": 10},
                 {"type": "CanvasScaler", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [540, 960]}],
  "children": [
    {"name": "Button", "rect": {"sizeDelta": [220, 90], "anchoredPosition": [-110, -360]},
     "components": [{"type": "Image", "color": "#2F80ED"}]},
    {"name": "TapRoot", "rect": {"sizeDelta": [0, 0], "anchoredPosition": [150, -360]}}]})";

// BuildScene sets the fixed points and Director keeps SlowHalo up to date. The slots of LevelUp
// and TapPulse stay unused here.
std::vector<Vector3> g_world(ProbeCount);
// Rewritten every frame, so after the run it holds the positions of the last frame, the one that
// is saved and checked.
std::vector<Vector3> g_screen(ProbeCount);
std::vector<std::string> g_missing;

// One-shots start together after the window has settled; the game clock stops while they fly
// (after game time rather than frames, so a slow frame cannot carry them to their end).
constexpr int kBurstFrame = 20;
// Must fit into the ten frames left between kBurstFrame and kFrames. At 60 frames a second, 0.12 s
// is a little over 7 frames, so the clock would stop on frame 28 of 30.
constexpr float kFlightSeconds = 0.12f;
constexpr int kFrames = 30;

// Starts the effects by frame number, stops the game clock in mid-flight and records where on
// screen each probe ends up.
class Director final : public ComponentT<Director> {
public:
    // BuildScene fills these four in after adding the component. LateUpdate reads button and
    // tap_root on every frame, so they must be set before the first one.
    Transform* blue = nullptr;
    Transform* red = nullptr;
    Transform* button = nullptr;
    Transform* tap_root = nullptr;

    void Update() override {
        ++_frame;
        // These three hang on the runners and start early, so they have been running for 18 frames
        // when the one-shots begin.
        if (_frame == 2) {
            Play(513, blue, std::nullopt, true);
            Play(5, blue, std::nullopt, true);
            Play(515, red, std::nullopt, true);
        }
        if (_frame == kBurstFrame) {
            // The places given here pair up with the probes in BuildScene: these stars start at
            // (-1.3, 0, 6.5) and GoldStars looks at (-1.3, 0.8, 6.5). Move one and the other has
            // to follow.
            Play(506, nullptr, Vector3{-1.3f, 0, 6.5f});
            Play(502, nullptr, Vector3{1.6f, 0, 7.5f});
            Play(507, nullptr, Vector3{0.2f, 0, 10});
            Play(517, nullptr, Vector3{0.2f, 0, 10});
            Play(303, nullptr, Vector3{0.0f, 0, 4.5f});
            // No probe looks at this one. It is covered only by the check that no effect is
            // missing.
            Play(12, nullptr, Vector3{-2.6f, 0.5f, 10});
            Play(201, button, std::nullopt, true);
            Play(202, button, std::nullopt, true);
            Play(302, tap_root, std::nullopt, true);
        }
        if (_frame == kBurstFrame) _burst_time = Time::time();
        // Once the time is up the condition stays true, because a stopped clock does not run back,
        // so the scale is held at 0 until the run ends.
        if (_frame > kBurstFrame && Time::time() - _burst_time >= kFlightSeconds) Time::setTimeScale(0.0f);
    }
    void LateUpdate() override {
        Camera* cam = Camera::main();
        // The slowed rival's ring of arrows turns: follow one of them.
        if (GameObject* arrow = GameObject::Find("Rival/RedFeet/Eff515(Clone)/Halo/Arrow0"))
            g_world[SlowHalo] = arrow->transform()->position();
        // Has to come after the arrow lookup, or SlowHalo would be projected from the previous
        // frame's position.
        for (int i = 0; i < LevelUp; ++i) g_screen[i] = cam->WorldToScreenPoint(g_world[i]);
        // Canvas units are screen pixels here.
        g_screen[LevelUp] = button->position();
        g_screen[TapPulse] = tap_root->position();
    }

private:
    // An effect that cannot be created is noted by its pool name and skipped, so the others still
    // play and the test can name the first one missing.
    void Play(int id, Transform* parent, std::optional<Vector3> at, bool child = false) {
        auto fx = EffectPlayer::Create(id, parent, at, child);
        if (!fx) {
            g_missing.push_back(EffectPlayer::PoolName(id));
            return;
        }
        NUK::Co::Run(fx->Play());
    }
    int _frame = 0;
    float _burst_time = 0.0f;
};

void BuildScene() {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    // The effects must exist before Director asks for the first of them on frame 2.
    BuildEffectPack();
    auto* cam_go = GameObject::Create("MainCamera");
    cam_go->transform()->setPosition({0, 3.5f, -6});
    cam_go->transform()->LookAt({0, 2.2f, 6});
    cam_go->AddComponent<Camera>();
    auto* light = GameObject::Create("Directional Light");
    light->transform()->setRotation(Quaternion::Euler({50, -30, 0}));
    light->AddComponent<Light>()->color = Palette::Sun;
    Solid("Floor", ePrimitiveType::Plane, {0, 0, 10}, {1.2f, 1, 3}, Lit(Palette::Floor));

    GameObject* blue = Solid("Player", ePrimitiveType::Capsule, {-1.6f, 1, 3}, Vector3::one(),
                             Lit(Palette::Player, "HordeDash/Toon"));
    GameObject* red = Solid("Rival", ePrimitiveType::Capsule, {1.7f, 1, 3.5f}, Vector3::one(),
                            Lit(Palette::Rival1, "HordeDash/Toon"));
    auto* birds = GameObject::Create("Birds");
    birds->transform()->setPosition({0, 11, 26});
    auto* flock = birds->AddComponent<FlyingBirds>();
    flock->numBirds = 60;
    flock->targetSize = 7.0f;
    flock->birdScale = 1.3f;

    auto* director = GameObject::Create("Director")->AddComponent<Director>();
    LayoutResult screen = LayoutLoader::LoadFromText(kScreen, "test screen");
    ASSERT_TRUE(screen) << screen.error;
    // The button and tap root are looked up in this instance, not in the loaded template, since
    // the instance is what gets drawn.
    GameObject* canvas = Instantiate(*screen.root, nullptr);
    director->button = canvas->transform()->Find("Button");
    director->tap_root = canvas->transform()->Find("TapRoot");
    // The runners' origins are at their centres here; the effects sit from the feet up.
    director->blue = GameObject::Create("BlueFeet", blue->transform())->transform();
    // The capsule's centre is at y = 1, so an offset of -1 puts the effect's origin on the floor
    // at y = 0.
    director->blue->setLocalPosition({0, -1, 0});
    director->red = GameObject::Create("RedFeet", red->transform())->transform();
    director->red->setLocalPosition({0, -1, 0});

    g_world[SpeedArrows] = {-1.6f, 1.0f, 2.4f};
    // The runner reaches from 0 to about 2 with its centre at 1, so 2.6 lies just above its head.
    g_world[Sweat] = {-1.6f, 2.6f, 3};
    g_world[GoldStars] = {-1.3f, 0.8f, 6.5f};
    g_world[ShockRing] = {1.6f, 0.15f, 7.5f};
    g_world[Bolt] = {0.2f, 1.8f, 10};
    g_world[Dust] = {0.0f, 0.5f, 4.5f};
    // The same point as the Birds object above.
    g_world[Flock] = {0, 11, 26};
}

// Pixels passing `ink` in a square of half-size `r` around a probe.
int Count(const Screenshot& img, eProbe probe, int r, const std::function<bool(Rgb)>& ink) {
    // The square has 2r + 1 pixels a side, so r = 50 covers 10201 pixels and r = 14 only 841. The
    // thresholds below are pixel counts, not shares, and have to be read against that size.
    int n = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (ink(img.At(g_screen[probe].x + dx, g_screen[probe].y + dy))) ++n;
    return n;
}

}  // namespace

TEST(EffectsTest, EffectsInFlightAndTheFlock) {
    const std::string png = FreshArtifactPath("effects.png");
    ASSERT_TRUE(RunInWindow(kFrames, BuildScene, png));
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(g_missing.empty()) << g_missing.front();
    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;

    // Comparing channels with each other rather than with one exact colour lets shading and
    // blending vary: (90, 200, 80) passes, a grey does not.
    EXPECT_GT(Count(img, SpeedArrows, 50, [](Rgb p) { return p.g > p.r + 50 && p.g > p.b + 50; }), 40)
        << "green speed arrows by the player";
    EXPECT_GT(Count(img, Sweat, 45, [](Rgb p) { return p.b > 200 && p.g > 170 && p.r < 190; }), 20)
        << "light blue sweat drops over its head";
    EXPECT_GT(Count(img, GoldStars, 60, [](Rgb p) { return p.r > 220 && p.g > 170 && p.b < 120; }), 60)
        << "gold stars";
    EXPECT_GT(Count(img, ShockRing, 90, [](Rgb p) { return p.b > p.r + 80 && p.b > 200; }), 60)
        << "the blue shock ring on the ground";
    EXPECT_GT(Count(img, Bolt, 60, [](Rgb p) { return p.r > 220 && p.g > 200 && p.b < 140; }), 80)
        << "the thunder bolt";
    EXPECT_GT(Count(img, Dust, 70, [](Rgb p) { return p.r > p.b + 25 && p.g > p.b + 10 && p.r > 170; }), 60)
        << "dust thrown out by the shake-off";
    EXPECT_GT(Count(img, Flock, 160, [](Rgb p) { return p.r > 215 && p.g > 215 && p.b > 215; }), 40)
        << "white birds against the sky";
    // A small square is enough because the probe follows the arrow itself.
    EXPECT_GT(Count(img, SlowHalo, 14, [](Rgb p) { return p.b > p.g + 60 && p.r > p.g + 30; }), 30)
        << "a purple arrow of the ring circling above the slowed rival";
    EXPECT_GT(Count(img, LevelUp, 140, [](Rgb p) { return p.r > 220 && p.g > 180 && p.b < 150; }), 60)
        << "gold dots bursting from the bought parameter's button";
    // A sum above 600 means more than 200 per channel on average. The button's own blue, 47 + 128
    // + 237 = 412, stays below it.
    EXPECT_GT(Count(img, LevelUp, 40, [](Rgb p) { return p.sum() > 600; }), 300) << "the white diamond on it";
    // The tap root is 260 units to the right of the button's centre and the button is 110 wide on
    // each side, so a half-size of 100 keeps clear of the button.
    EXPECT_GT(Count(img, TapPulse, 100, [](Rgb p) { return p.r > 230 && p.g > 130 && p.b < 90; }), 40)
        << "the tap pulse";
}
