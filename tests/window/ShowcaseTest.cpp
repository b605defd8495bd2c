// Boots the game with --showcase in a real window (under Xvfb) and photographs it at three
// moments, each frozen (time scale 0) before the picture so that the probes and the picture show
// the same pose: the first runner model running (two phases of its cycle), the last one idling,
// each beside its darkened locked twin, the zombies walking and attacking, two effects in flight,
// and the captions naming them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ScreenRect.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "boot/Boot.h"
#include "level/settings/GameConstant.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextGraphic.h"
#include "showcase/ShowcaseDirector.h"

using namespace hd;
using eMotion = GameConstant::eCharacterMotion;

namespace {

constexpr int kRun00 = static_cast<int>(eMotion::Run00);
constexpr int kIdle = static_cast<int>(eMotion::Idle);
constexpr int kWalk = 1, kAttack = 4;  // kZombieClips

// What one moment puts on show (or, with keep, goes on showing), and how long it plays before
// the picture; its effect starts kFlight seconds before the picture.
struct Moment {
    bool keep;
    bool last_model;
    int motion;
    int clip;
    int effect_id;
    float seconds;
};
const Moment kMoments[] = {
    {false, false, kRun00, kWalk, 507, 0.6f},   // the run at one phase; the thunder bolt
    {true, false, kRun00, kWalk, 0, 0.3f},      // the same run half a cycle later
    {false, true, kIdle, kAttack, 502, 0.36f},  // the zombies' arms high; the shock ring
};
constexpr float kFlight = 0.12f;
constexpr int kMomentCount = 3;

// Probed parts, in world space, projected by the camera of their band.
struct Probes {
    Vector3 runner_foot, runner_chest, runner_head, locked_chest, locked_beside;
    Rgb outline;  // the outline colour the rig controller gives the runner now
    float runner_left = 1e9f, runner_right = -1e9f, runner_top = -1e9f, runner_bottom = 1e9f;
    Vector3 zombie_face[3], zombie_head[3], zombie_hand[3];
    ScreenRect captions[3];
    std::string caption_text[3];
    std::string png;
    bool shot = false;
};
Probes g[kMomentCount];
std::vector<std::string> g_models;
bool g_found = false;

Vector3 Project(Transform* band_stage, const char* camera, Vector3 world) {
    Transform* eye = band_stage->Find(camera);
    if (!eye) eye = band_stage->Find("MainCamera");
    return eye->gameObject()->GetComponent<Camera>()->WorldToScreenPoint(world);
}

// Steps through the moments: show, let it play, freeze, probe, photograph, go on.
class Photographer final : public ComponentT<Photographer> {
public:
    void LateUpdate() override {
        auto* go = GameObject::Find("Showcase");
        ShowcaseDirector* director = go ? go->GetComponent<ShowcaseDirector>() : nullptr;
        if (!director || _moment >= kMomentCount) return;
        g_found = true;
        g_models = director->runnerModels();
        const Moment& m = kMoments[_moment];
        switch (_step) {
            case 0:
                Time::setTimeScale(1.0f);
                if (!m.keep) {
                    director->ShowRunner(m.last_model ? static_cast<int>(g_models.size()) - 1 : 0, m.motion);
                    director->ShowClip(m.clip);
                }
                _start = Time::time();
                _effect_started = false;
                _step = 1;
                break;
            case 1:
                if (!_effect_started && m.effect_id && Time::time() - _start >= m.seconds - kFlight) {
                    const auto& effects = director->list().effects;
                    for (size_t i = 0; i < effects.size(); ++i)
                        if (effects[i].id == m.effect_id) director->ShowEffect(static_cast<int>(i));
                    _effect_started = true;
                }
                if (Time::time() - _start >= m.seconds) {
                    Time::setTimeScale(0.0f);
                    _step = 2;
                }
                break;
            case 2:  // the frozen frame is drawn after this; probe it
                Probe(*director, g[_moment]);
                _step = 3;
                break;
            case 3:
                g[_moment].png = FreshArtifactPath("showcase_" + std::to_string(_moment + 1) + ".png");
                g[_moment].shot = RenderSystem::current()->SaveScreenshot(g[_moment].png);
                ++_moment;
                _step = 0;
                if (_moment == kMomentCount) Application::current()->Quit();
                break;
        }
    }

private:
    static void Probe(ShowcaseDirector& d, Probes& p) {
        Transform* runners = GameObject::Find("Runners")->transform();
        Transform* zombies = GameObject::Find("Zombies")->transform();
        Transform* rig = d.runner();
        auto at = [&](const char* bone, Vector3 local) {
            Transform* t = rig->FindDescendant(bone);
            return Project(runners, "MainCamera", t ? t->TransformPoint(local) : rig->position());
        };
        p.runner_foot = at("FootL", {0, 0, 0.05f});
        p.runner_chest = at("Chest", {0, 0.1f, 0});
        p.runner_head = at("Head", {0, 0.14f, 0});
        Transform* locked = d.lockedRunner();
        Transform* locked_chest = locked ? locked->FindDescendant("Chest") : nullptr;
        if (locked_chest) {
            p.locked_chest = Project(runners, "MainCamera", locked_chest->TransformPoint({0, 0.15f, 0}));
            p.locked_beside = Project(runners, "MainCamera", locked_chest->TransformPoint({1.2f, 0.15f, 0}));
        }
        if (auto* r = rig->FindDescendant("Chest")->gameObject()->GetComponent<MeshRenderer>()) {
            const Color c = r->sharedMaterial()->GetColor("_OutlineColor");
            p.outline = {static_cast<int>(c.r * 255), static_cast<int>(c.g * 255),
                         static_cast<int>(c.b * 255)};
        }
        // The silhouette's screen box, from every part's origin.
        std::vector<Transform*> stack{rig};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            const Vector3 s = Project(runners, "MainCamera", t->position());
            p.runner_left = std::min(p.runner_left, s.x);
            p.runner_right = std::max(p.runner_right, s.x);
            p.runner_top = std::max(p.runner_top, s.y);
            p.runner_bottom = std::min(p.runner_bottom, s.y);
            for (int i = 0; i < t->childCount(); ++i) stack.push_back(t->GetChild(i));
        }
        const auto zs = d.zombies();
        for (size_t i = 0; i < zs.size() && i < 3; ++i) {
            p.zombie_face[i] = Project(zombies, "ZombiesCamera",
                                       zs[i]->FindDescendant("Head")->TransformPoint({0, 0.27f, 0.1f}));
            p.zombie_head[i] = Project(zombies, "ZombiesCamera",
                                       zs[i]->FindDescendant("Head")->TransformPoint({0, 0.16f, 0}));
            p.zombie_hand[i] = Project(zombies, "ZombiesCamera",
                                       zs[i]->FindDescendant("LowerArmL")->TransformPoint({0, -0.3f, 0}));
        }
        const char* captions[] = {"RunnerCaption", "ZombieCaption", "EffectCaption"};
        for (int c = 0; c < 3; ++c) {
            Transform* panel = GameObject::Find("Canvas_Showcase(Clone)")->transform()->Find(captions[c]);
            p.captions[c] = RectOf(panel);
            p.caption_text[c] = panel->Find("Text")->gameObject()->GetComponent<Text>()->text();
        }
    }
    int _moment = 0, _step = 0;
    float _start = 0;
    bool _effect_started = false;
};

bool Greenish(Rgb p) {
    return p.g > p.r + 8 && p.g > p.b + 25;
}

}  // namespace

TEST(ShowcaseTest, RunnersZombiesAndEffectsWithCaptions) {
    AppOptions options;
    options.showcase = true;
    options.mute = true;
    options.frames = 600;  // a bound; the photographer quits once it has its pictures
    ASSERT_TRUE(RunInWindow(options, [] {
        Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        Boot::BuildFirstScene();
        GameObject::Create("Photographer")->AddComponent<Photographer>();
    }));
    ASSERT_TRUE(g_found) << "the showcase did not start";
    Screenshot img[kMomentCount];
    for (int i = 0; i < kMomentCount; ++i) {
        ASSERT_TRUE(g[i].shot && img[i].Load(g[i].png)) << "moment " << i + 1;
    }

    // Captions name the model and motion, the clip and the effect, in readable white ink.
    EXPECT_NE(g[0].caption_text[0].find(g_models.front()), std::string::npos) << g[0].caption_text[0];
    EXPECT_NE(g[0].caption_text[0].find("Run00"), std::string::npos) << g[0].caption_text[0];
    EXPECT_NE(g[2].caption_text[0].find(g_models.back()), std::string::npos) << g[2].caption_text[0];
    EXPECT_NE(g[2].caption_text[0].find("Idle"), std::string::npos) << g[2].caption_text[0];
    EXPECT_NE(g[0].caption_text[1].find("Walk"), std::string::npos) << g[0].caption_text[1];
    EXPECT_NE(g[2].caption_text[1].find("Attack"), std::string::npos) << g[2].caption_text[1];
    EXPECT_NE(g[0].caption_text[2].find("Eff507 Thunder"), std::string::npos) << g[0].caption_text[2];
    EXPECT_NE(g[2].caption_text[2].find("Eff502 ShockWave"), std::string::npos) << g[2].caption_text[2];
    for (int c = 0; c < 3; ++c)
        EXPECT_GT(img[0].InkRows(g[0].captions[c], White), 14) << "caption " << c << " has legible text";

    // The runner: a solid body, a bright rim around it, and a run that moves its feet.
    for (int i : {0, 2}) {
        const Rgb chest = img[i].AtPoint(g[i].runner_chest);
        EXPECT_FALSE(NearRgb(chest, 233, 228, 212, 30))
            << "moment " << i + 1 << ": the chest is drawn over the floor";
        int rim = 0;
        // Up to the caption, whose white text is not the rim.
        const float top = std::min(g[i].runner_top + 40, g[i].captions[0].y0);
        for (float y = g[i].runner_bottom - 20; y < top; y += 1)
            for (float x = g[i].runner_left - 30; x < g[i].runner_right + 30; x += 1)
                if (NearRgb(img[i].At(x, y), g[i].outline.r, g[i].outline.g, g[i].outline.b, 40)) ++rim;
        EXPECT_GT(rim, 300) << "moment " << i + 1 << ": the rig controller's invincible outline ("
                            << g[i].outline.r << "," << g[i].outline.g << "," << g[i].outline.b << ")";
        // The locked twin is tinted dark all over, against the lit floor beside it.
        const Rgb locked = img[i].AtPoint(g[i].locked_chest);
        EXPECT_TRUE(Dark(locked)) << "moment " << i + 1 << ": the locked skin " << locked.r << "," << locked.g
                                  << "," << locked.b;
        EXPECT_FALSE(Dark(img[i].AtPoint(g[i].locked_beside))) << "moment " << i + 1 << ": floor beside it";
    }
    const float stride =
        std::hypot(g[0].runner_foot.x - g[1].runner_foot.x, g[0].runner_foot.y - g[1].runner_foot.y);
    EXPECT_GT(stride, 12.0f) << "the foot moved between two phases of the run";
    const Rgb foot_then = img[0].AtPoint(g[0].runner_foot), foot_now = img[1].AtPoint(g[0].runner_foot);
    EXPECT_GT(std::abs(foot_then.r - foot_now.r) + std::abs(foot_then.g - foot_now.g) +
                  std::abs(foot_then.b - foot_now.b),
              60)
        << "the pixel where the foot was has changed";

    // The zombies: green heads; arms forward at head height while walking, raised overhead to attack.
    for (int z = 0; z < 3; ++z) {
        EXPECT_TRUE(Greenish(img[0].AtPoint(g[0].zombie_face[z]))) << "zombie " << z << ": green skin";
        EXPECT_LT(g[0].zombie_hand[z].y, g[0].zombie_head[z].y)
            << "zombie " << z << " walks with its hands below its face";
        EXPECT_GT(g[2].zombie_hand[z].y, g[2].zombie_head[z].y + 10)
            << "zombie " << z << " raises its hands to strike";
    }

    // Effects in flight in the bottom band: the yellow bolt, then the blue ring.
    auto count = [](const Screenshot& s, auto ink) {
        int n = 0;
        for (int y = 0; y < s.height() * 0.27f - 40; ++y)
            for (int x = 0; x < s.width(); ++x)
                if (ink(s.At(static_cast<float>(x), static_cast<float>(y)))) ++n;
        return n;
    };
    EXPECT_GT(count(img[0], [](Rgb p) { return p.r > 220 && p.g > 200 && p.b < 140; }), 60)
        << "the thunder bolt";
    EXPECT_GT(count(img[2], [](Rgb p) { return p.b > p.r + 80 && p.b > 200; }), 80) << "the shock ring";
}
