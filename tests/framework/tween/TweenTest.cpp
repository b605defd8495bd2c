/*
 * Runs tweens against a real scene clock of 30 frames a second and checks where the driven object,
 * the tween's time and its finish event stand afterwards. Timing tests build a paused mover, start
 * it with Play and advance it through Frame or Simulate; nothing moves between those calls. Tests
 * of what a tween drives mostly skip the clock and pass a factor straight to UpdateValue, so the
 * expected result is plain interpolation between from and to. Group, controller, shake and easing
 * tests then cover the code that starts, stops or stands in for tweens. The time scale and global
 * shader values outlive the objects that set them.
 */
#include "framework/tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "framework/routine/Co.h"
#include "framework/tween/Shake.h"
#include "framework/tween/SimpleEasing.h"
#include "framework/tween/TweenController.h"
#include "framework/tween/TweenUtility.h"
#include "framework/tween/Tween_Alpha.h"
#include "framework/tween/Tween_NoAction.h"
#include "framework/tween/Tween_Position.h"
#include "framework/tween/Tween_Scale.h"
#include "framework/tween/Tween_TextFontSize.h"
#include "framework/tween/Tween_Timescale.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"

using namespace NUK;
using hd::Vector3;

namespace {

// Base fixture for the tweens. Its helpers give movers whose x runs from 0 to 10, so a position
// reads directly as progress.
class TweenTest : public SceneFixture {
protected:
    // A paused position tween on a plain node, 0 → (10, 0, 0), linear so values are easy to read.
    Tween_Position* MakeMover(const char* name = "Mover", float duration = 0.5f) {
        auto* go = hd::GameObject::Create(name);
        auto* t = go->AddComponent<Tween_Position>();
        // Disabled until a test plays or resumes it, so frames run during setup cannot use up part
        // of the pass.
        t->setEnabled(false);
        t->setFrom(Vector3::zero());
        t->setTo({10, 0, 0});
        t->setDuration(duration);
        // With a linear curve x is 10 * time / duration: 0.25 s into the default 0.5 s gives 5.
        t->setCurve(hd::AnimationCurve::Linear());
        return t;
    }
    // Reads the local position, so the value means the same for a mover that has been put under a
    // parent.
    static float X(const Tween& t) { return t.transform()->localPosition().x; }
};

TEST(TweenCurveTest, DefaultCurveIsSmoothStepAndHeldOutside) {
    const hd::AnimationCurve c = hd::AnimationCurve::EaseInOut();
    // The expected value is the smoothstep polynomial 3t² - 2t³. At t = 0.25 that is 0.1875 -
    // 0.03125 = 0.15625, where a linear curve would give 0.25.
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) EXPECT_NEAR(c.Evaluate(t), 3 * t * t - 2 * t * t * t, 1e-5f) << t;
    EXPECT_EQ(c.Evaluate(-0.5f), 0.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 1.0f);
}

TEST_F(TweenTest, PlayOnceEndsExactlyAtToAndFinishesOnce) {
    Tween_Position* t = MakeMover();
    t->setCurve(hd::AnimationCurve::EaseInOut());
    int finished = 0;
    t->onFinished().AddListener([&] { ++finished; });
    t->Play(false);
    int frames = 0;
    // A finished play-once tween disables itself, which ends the loop. The cap of 100 turns a
    // tween that never stops into a failed frame count instead of a hang.
    while (t->enabled() && frames < 100) {
        Frame();
        ++frames;
        if (t->enabled()) {
            EXPECT_LE(t->currentTime(), 0.5f);
        }
    }
    // The 30 fps clock passes 0.5 s in the 16th frame (16/30 > 0.5 > 15/30).
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(X(*t), 10.0f);
    // Exact equality holds because the time is clamped on the last update: 16/30 is about 0.533,
    // yet 0.5 is what remains.
    EXPECT_EQ(t->currentTime(), 0.5f);
    // Extra frames after the end would show a finish event that is raised again.
    Frame(5);
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenTest, ReversedPlayOnceEndsAtFrom) {
    Tween_Position* t = MakeMover();
    t->Play(true);
    EXPECT_EQ(X(*t), 10.0f);  // reset applies the end value at once
    // One second is twice the duration, so the pass is over whatever the exact last frame is.
    Simulate(1.0);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(X(*t), 0.0f);
}

TEST_F(TweenTest, DelayHoldsTheStartValue) {
    Tween_Position* t = MakeMover();
    t->setDelay(0.3f);
    t->Play(false);
    // 0.3 s of delay is nine frames at 30 fps; the time starts moving in the tenth.
    for (int i = 0; i < 9; ++i) {
        Frame();
        EXPECT_EQ(X(*t), 0.0f) << "frame " << i;
    }
    // Runs one frame past the tenth, so the check does not depend on how nine sums of 1/30 round
    // against 0.3.
    Frame(2);
    EXPECT_GT(X(*t), 0.0f);
}

// The event counts follow from what happens to the overshoot. A loop carries it over: 16/30 wraps
// to 1/30, and 15 frames later it is at 16/30 again. A ping-pong turns at 16/30, reaches 0 in
// frame 32 and passes below it in frame 33; climbing back from -1/30 past 0.5 would take until
// frame 50, outside the 48 run here.
TEST_F(TweenTest, LoopWrapsAndPingPongTurnsRaisingFinishedEachTime) {
    struct Case {
        Tween::ePlayType type;
        float seconds;
        int ends;
    };
    // Duration 0.5 over 48 frames of 1/30 s. A loop wraps in frames 16, 31 and 46. A ping-pong
    // leg starts from the overshoot of the last one, so it turns in frames 16 and 33 only.
    for (const Case c : {Case{Tween::ePlayType::Loop, 1.6f, 3}, Case{Tween::ePlayType::PingPong, 1.6f, 2}}) {
        Tween_Position* t = MakeMover();
        t->setPlayType(c.type);
        int finished = 0;
        t->onFinished().AddListener([&] { ++finished; });
        t->Play(false);
        bool reversed_seen = false;
        float min_x = 100, max_x = -100;
        for (int i = 0; i < 48; ++i) {
            Frame();
            // By frame 48 the ping-pong is moving forwards again, so the reversed leg has to be
            // noted while it happens.
            reversed_seen = reversed_seen || t->isReverse();
            min_x = std::min(min_x, X(*t));
            max_x = std::max(max_x, X(*t));
        }
        EXPECT_TRUE(t->enabled());
        EXPECT_EQ(finished, c.ends) << static_cast<int>(c.type);
        EXPECT_EQ(reversed_seen, c.type == Tween::ePlayType::PingPong);
        // The range is checked for the loop alone, since a ping-pong may leave its time outside 0
        // to the duration when it turns.
        if (c.type == Tween::ePlayType::Loop) {
            EXPECT_GE(t->currentTime(), 0.0f);
            EXPECT_LE(t->currentTime(), 0.5f);
        }
        // The listener refers to this iteration's counter, so the tween has to be gone before the
        // counter goes out of scope. The frame lets the destruction take effect.
        hd::Destroy(t->gameObject());
        Frame();
    }
}

TEST_F(TweenTest, PingPongDoesNotBringTheTimeBackIntoRange) {
    Tween_Position* t = MakeMover();
    t->setPlayType(Tween::ePlayType::PingPong);
    t->Play(false);
    while (!t->isReverse()) Frame();
    // In the first reversed frame the time is still the overshoot, about 16/30.
    EXPECT_GT(t->currentTime(), 0.5f);
    EXPECT_EQ(X(*t), 10.0f);  // the curve holds its last value past 1
}

TEST_F(TweenTest, AZeroDurationEndsAtTheNextUpdate) {
    // A negative duration counts as none. Forwards ends at `to`, reversed at `from`, each once.
    for (float d : {0.0f, -2.0f}) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "duration " << d << (reversed ? " reversed" : " forwards"));
            Tween_Position* t = MakeMover("M", d);
            int finished = 0;
            t->onFinished().AddListener([&] { ++finished; });
            // Reset places the object at the start of the pass but does not enable the tween; Play
            // is what starts it.
            t->Reset(reversed);
            EXPECT_FALSE(t->enabled());  // reset leaves playing as it was
            // Holds for -2 as well: the duration reads back as zero, not as the negative value
            // given.
            EXPECT_EQ(t->duration(), 0.0f);
            EXPECT_EQ(X(*t), reversed ? 10.0f : 0.0f) << "reset applies the start of the pass";
            t->Play(reversed);
            Frame();
            EXPECT_FALSE(t->enabled());
            EXPECT_EQ(X(*t), reversed ? 0.0f : 10.0f);
            Frame(3);
            EXPECT_EQ(finished, 1);
            hd::Destroy(t->gameObject());
        }
    }
}

TEST_F(TweenTest, SetDurationQuirksByGroupName) {
    Tween_Position* a = MakeMover("A");
    a->setGroupName("in");
    Tween_Position* b = MakeMover("B");
    b->setGroupName("out");
    const TweenList list{a, b};
    // With a group name a zero duration is raised to 0.01, and tweens of other groups keep theirs.
    TweenUtility::SetDuration(list, 0.0f, "in");
    EXPECT_FLOAT_EQ(a->duration(), 0.01f);
    EXPECT_FLOAT_EQ(b->duration(), 0.5f);
    // The empty name matches every tween in the list and writes the zero unchanged, without the
    // 0.01 floor.
    TweenUtility::SetDuration(list, 0.0f, "");
    EXPECT_EQ(a->duration(), 0.0f);
    EXPECT_EQ(b->duration(), 0.0f);
    a->Reset(false);
    EXPECT_EQ(a->duration(), 0.0f) << "a reset keeps a zero duration";
}

TEST_F(TweenTest, GroupsPlayPauseResumeAndSkipDestroyedTweens) {
    Tween_Position* a = MakeMover("A");
    a->setGroupName("in");
    Tween_Position* b = MakeMover("B");
    b->setGroupName("out");
    Tween_Position* gone = MakeMover("C");
    TweenList list{a, b, gone};
    // The list keeps its entry for the destroyed tween, so every group call below also has to get
    // past that entry.
    hd::Destroy(gone->gameObject());
    Frame();
    TweenUtility::Play(list, "in");
    EXPECT_TRUE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(TweenUtility::IsPlaying(list, "in"));
    EXPECT_FALSE(TweenUtility::IsPlaying(list, "out"));
    Frame(3);
    const float paused_at = a->currentTime();
    TweenUtility::Pause(list, "in");
    Frame(3);
    EXPECT_EQ(a->currentTime(), paused_at);
    // The last argument picks the reverse direction. Three frames had brought the time to about
    // 0.1, so one frame back leaves about 0.067.
    TweenUtility::Resume(list, "in", true);
    Frame();
    EXPECT_LT(a->currentTime(), paused_at);  // resumed backwards without a reset
    // A named group counts only on active objects; the empty name counts any enabled tween.
    a->gameObject()->SetActive(false);
    // Deactivating the object leaves the tween's own enabled flag set, which is why the two
    // queries disagree.
    EXPECT_FALSE(TweenUtility::IsPlaying(list, "in"));
    EXPECT_TRUE(TweenUtility::IsPlaying(list, ""));
}

TEST_F(TweenTest, GetTweensSkipsInactiveSubtreesButNotTheRoot) {
    auto* root = hd::GameObject::Create("Root");
    root->AddComponent<Tween_NoAction>()->setGroupName("in");
    auto* on = hd::GameObject::Create("On", root->transform());
    on->AddComponent<Tween_NoAction>()->setGroupName("out");
    auto* off = hd::GameObject::Create("Off", root->transform());
    off->AddComponent<Tween_NoAction>()->setGroupName("in");
    hd::GameObject::Create("Below", off->transform())->AddComponent<Tween_NoAction>()->setGroupName("in");
    off->SetActive(false);
    root->SetActive(false);
    // The tree is Root (in), On (out), Off (in) and Below (in). By default Off and all beneath it
    // are left out, but Root counts although it is inactive too: Root and On make 2. Passing true
    // takes all 4, or the 3 named "in".
    EXPECT_EQ(TweenUtility::GetTweens(root).size(), 2u);
    EXPECT_EQ(TweenUtility::GetTweens(root, "", true).size(), 4u);
    EXPECT_EQ(TweenUtility::GetTweens(root, "in").size(), 1u);
    EXPECT_EQ(TweenUtility::GetTweens(root, "in", true).size(), 3u);
    EXPECT_TRUE(TweenUtility::GetTweens(nullptr).empty());
}

TEST_F(TweenTest, PlayWhileEndWaitsForTheGroup) {
    Tween_Position* a = MakeMover("A");
    a->setGroupName("in");
    const TweenList list{a};

    // A name no tween has finishes at its first step.
    Routine none = TweenUtility::PlayWhileEnd(list, "nothing");
    // Step returns false once the routine has ended, so a wait with nothing to wait for costs no
    // frame.
    EXPECT_FALSE(none->Step());
    EXPECT_FALSE(a->enabled());
    Routine empty = TweenUtility::PlayWhileEnd({}, "");
    EXPECT_FALSE(empty->Step());

    Routine r = TweenUtility::PlayWhileEnd(list, "in");
    EXPECT_FALSE(a->enabled());  // nothing happens before the first step
    int passes = 0;
    // The routine is stepped by hand: the first step starts the group, and later ones merely look
    // whether it is still playing. Frame is what moves the tween, so leaving it out would make the
    // wait endless.
    while (r->Step()) {
        ++passes;
        Frame();
        ASSERT_LT(passes, 100);
    }
    EXPECT_FALSE(a->enabled());
    EXPECT_EQ(X(*a), 10.0f);
    EXPECT_GE(passes, 16);

    // Looping tweens hold the wait until they are paused.
    a->setPlayType(Tween::ePlayType::Loop);
    Routine loop = TweenUtility::PlayWhileEnd(list, "in");
    // Sixty frames are two seconds, about four passes of 0.5 s, so a wait that ended with the
    // first pass would be caught.
    for (int i = 0; i < 60; ++i) {
        ASSERT_TRUE(loop->Step());
        Frame();
    }
    TweenUtility::Pause(list, "in");
    EXPECT_FALSE(loop->Step());
}

TEST_F(TweenTest, KindsFindTheirTargetsAndTakeTheirValues) {
    auto* go = hd::GameObject::Create("Panel");
    go->UseTransform<hd::RectTransform>()->setAnchoredPosition({5, 7});
    auto* image = go->AddComponent<hd::Image>();
    image->setColor({1, 1, 1, 0.25f});
    auto* alpha = go->AddComponent<Tween_Alpha>();
    EXPECT_EQ(alpha->graphic(), image);
    // The start value is taken from the target as it stands, here the image's alpha. Halfway to
    // 0.75 is then 0.25 + 0.5 * 0.5 = 0.5.
    EXPECT_EQ(alpha->from(), 0.25f);
    alpha->setTo(0.75f);
    alpha->UpdateValue(0.5f);
    EXPECT_FLOAT_EQ(image->color().a, 0.5f);

    // A canvas group below wins over the graphic.
    auto* child = hd::GameObject::Create("Child", go->transform());
    auto* group = child->AddComponent<hd::CanvasGroup>();
    auto* alpha2 = go->AddComponent<Tween_Alpha>();
    EXPECT_EQ(alpha2->canvasGroup(), group);
    alpha2->UpdateValue(1.0f);  // from = to = 1
    alpha2->setFrom(0.0f);
    alpha2->UpdateValue(0.25f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.25f);

    // A UI rect moves by its anchored position; frozen axes stay.
    auto* pos = go->AddComponent<Tween_Position>();
    EXPECT_EQ(pos->from(), (Vector3{5, 7, 0}));
    pos->setTo({25, 100, 0});
    pos->setFreeze(false, true, false);
    // x becomes 5 + 1.5 * 20 = 35. Without the freeze y would become 7 + 1.5 * 93 = 146.5.
    pos->UpdateValue(1.5f);  // not clamped
    auto* rt = static_cast<hd::RectTransform*>(go->transform());
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 35.0f);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 7.0f);

    auto* scale = go->AddComponent<Tween_Scale>();
    scale->setTo({2, 2, 2});
    scale->UpdateValue(0.5f);
    EXPECT_EQ(go->transform()->localScale(), (Vector3{1.5f, 1.5f, 1.5f}));

    auto* text = hd::GameObject::Create("Label")->AddComponent<hd::Text>();
    text->setFontSize(20);
    auto* size = text->gameObject()->AddComponent<Tween_TextFontSize>();
    EXPECT_EQ(size->from(), 20.0f);
    size->setTo(31.0f);
    size->UpdateValue(0.5f);  // 25.5 drops its fraction
    EXPECT_EQ(text->fontSize(), 25);
}

TEST_F(TweenTest, TimescaleClampsTheFactorAndRunsOnRealTime) {
    auto* t = hd::GameObject::Create("Clock")->AddComponent<Tween_Timescale>();
    EXPECT_TRUE(t->isIgnoreTimescale());
    t->setFrom(1.0f);
    t->setTo(0.2f);
    // The factor is limited to 1, which gives the end value 0.2. Unclamped it would be 1 - 2 * 0.8
    // = -0.6, a negative time scale.
    t->UpdateValue(2.0f);
    EXPECT_FLOAT_EQ(hd::Time::timeScale(), 0.2f);
    t->UpdateValue(0.5f);
    EXPECT_FLOAT_EQ(hd::Time::timeScale(), 0.6f);

    // Raising the clock from a standstill: on game time the tween would never move.
    t->setFrom(0.0f);
    t->setTo(1.0f);
    t->setDuration(0.5f);
    t->Play(false);
    // Play applies the start value at once, so game time stands still from here until the tween
    // itself raises it.
    EXPECT_EQ(hd::Time::timeScale(), 0.0f);
    Frame(16);
    EXPECT_FALSE(t->enabled());
    EXPECT_EQ(hd::Time::timeScale(), 1.0f);
    // The time scale is global and a failed EXPECT does not end the test, so it is put back
    // explicitly for whatever runs next.
    hd::Time::setTimeScale(1.0f);
}

TEST_F(TweenTest, ControllerResetsAndPausesOrPlaysOnEnable) {
    auto* root = hd::GameObject::Create("Screen");
    Tween_Position* in = MakeMover("In");
    in->transform()->SetParent(root->transform());
    in->setGroupName("in");
    // Moved off its start on purpose: x can only read 0 below if enabling the controller reset the
    // tween.
    in->transform()->setLocalPosition({4, 0, 0});
    Tween_Position* out = MakeMover("Out");
    out->transform()->SetParent(root->transform());
    out->setGroupName("out");
    // The root is inactive while the controller is added, so the group name is set before the
    // enable action runs.
    root->SetActive(false);
    auto* controller = root->AddComponent<TweenController>();
    controller->setOnEnabledActionGroupName("in");
    root->SetActive(true);
    EXPECT_EQ(controller->tweens().size(), 2u);
    EXPECT_EQ(X(*in), 0.0f);  // reset to its start
    EXPECT_FALSE(in->enabled());

    controller->setOnEnabledAction(TweenController::eOnEnabledAction::PlayForward);
    // Enabled by hand so that it would still be playing if the controller started its own group
    // without pausing the rest.
    out->setEnabled(true);
    // The action runs on enabling, so the root has to go off and on again for the new setting to
    // be used.
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(in->enabled());
    EXPECT_FALSE(out->enabled());  // everything else was paused first
}

TEST_F(TweenTest, ShakeJittersOneSidedAndRestores) {
    auto* go = hd::GameObject::Create("Shaken");
    go->transform()->setLocalPosition({1, 2, 3});
    Routine r = Shake::Play(go->transform(), 0.5f, 0.05f, {0.2f, 0.0f});
    Co::Run(r, Co::eType::Update);
    bool moved = false;
    for (int i = 0; i < 30 && Co::IsRun(r); ++i) {
        Frame();
        const Vector3 p = go->transform()->localPosition();
        // Offsets are added in the positive direction only, up to the strength of 0.2 on x. The
        // zero strength on y leaves that axis alone, and z is not touched.
        EXPECT_GE(p.x, 1.0f);
        EXPECT_LE(p.x, 1.2f);
        EXPECT_EQ(p.y, 2.0f);
        EXPECT_EQ(p.z, 3.0f);
        moved = moved || p.x != 1.0f;
    }
    EXPECT_TRUE(moved);
    EXPECT_FALSE(Co::IsRun(r));
    // Compared exactly: the original position is put back, not approached.
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{1, 2, 3}));
}

TEST_F(TweenTest, SimpleEasingClosesInAndStops) {
    auto* go = hd::GameObject::Create("Eased");
    auto* easing = go->AddComponent<SimpleEasing>();
    easing->StartEasing(go->transform(), {10, 0, 0});
    Frame();
    // The first frame covers 15% of the remaining distance: 0.15 * 10 = 1.5.
    EXPECT_NEAR(go->transform()->localPosition().x, 1.5f, 1e-5f);
    for (int i = 0; i < 100 && easing->isEasing(); ++i) Frame();
    EXPECT_FALSE(easing->isEasing());
    EXPECT_FALSE(easing->enabled());
    // Stopping clears the target to zero, although the object itself stays close to 10.
    EXPECT_EQ(easing->targetPosition(), Vector3::zero());
    // It stops once the remaining distance (before the last move) is below sqrt(0.1).
    EXPECT_GT(go->transform()->localPosition().x, 10.0f - 0.32f / 0.85f);
}

}  // namespace

// The kinds that drive the renderer, cameras, shaders and physics.
#include "framework/tween/Tween_CameraSize.h"
#include "framework/tween/Tween_Color.h"
#include "framework/tween/Tween_GlobalShaderFloat.h"
#include "framework/tween/Tween_Material.h"
#include "framework/tween/Tween_PhysicalPosition.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace {

// Adds a drawable box to the mover fixture, for tweens whose targets are materials, cameras,
// shader values or bodies.
class WorldTweenTest : public TweenTest {
protected:
    hd::MeshRenderer* Box(const char* name) {
        auto* go = hd::GameObject::Create(name);
        go->AddComponent<hd::MeshFilter>()->sharedMesh = hd::MeshBuilder::Primitive(hd::ePrimitiveType::Box);
        auto* r = go->AddComponent<hd::MeshRenderer>();
        // Each box gets a new material, so changes made through one renderer cannot reach another
        // box.
        r->setSharedMaterial(std::make_shared<hd::Material>(hd::Shader::Find("HordeDash/Lit")));
        r->sharedMaterial()->setColor({0.2f, 0.4f, 0.6f, 1.0f});
        return r;
    }
};

TEST_F(WorldTweenTest, RendererMaterialsAreDrivenOnTheRenderersOwnCopy) {
    hd::MeshRenderer* r = Box("Box");
    // Taken before any tween touches the renderer, so the original material can be compared once
    // the renderer uses its own copy.
    const auto shared = r->sharedMaterial();
    auto* alpha = r->gameObject()->AddComponent<Tween_Alpha>();
    EXPECT_EQ(alpha->from(), 1.0f);
    alpha->setTo(0.0f);
    alpha->UpdateValue(0.75f);
    EXPECT_FLOAT_EQ(r->material()->color().a, 0.25f);
    EXPECT_FLOAT_EQ(r->material()->color().r, 0.2f);  // other channels kept
    EXPECT_EQ(shared->color().a, 1.0f) << "the shared material stays as it was";

    auto* color = r->gameObject()->AddComponent<Tween_Color>();
    color->setTo({1, 0, 0, 1});
    color->UpdateValue(1.0f);
    EXPECT_EQ(r->material()->color(), (hd::Color{1, 0, 0, 1}));

    auto* f = r->gameObject()->AddComponent<Tween_MaterialFloat>();
    f->setTargetPropertyName("_Glow");
    f->setFrom(2.0f);
    f->setTo(4.0f);
    // The property is addressed by name: 2 + 0.5 * (4 - 2) = 3.
    f->UpdateValue(0.5f);
    EXPECT_FLOAT_EQ(r->material()->GetFloat("_Glow"), 3.0f);

    auto* v = r->gameObject()->AddComponent<Tween_MaterialVector>();
    v->setTargetPropertyName("_Offset");
    v->setTo({4, 8, 0, 0});
    // No start is set, and the result shows it to be zero: a quarter of (4, 8) is (1, 2).
    v->UpdateValue(0.25f);
    EXPECT_EQ(r->material()->GetVector("_Offset"), (hd::Vector4{1, 2, 0, 0}));
}

TEST_F(WorldTweenTest, CameraSizeGlobalShaderValueAndPhysicalMove) {
    auto* cam = hd::GameObject::Create("Cam")->AddComponent<hd::Camera>();
    cam->orthographicSize = 4.0f;
    auto* size = cam->gameObject()->AddComponent<Tween_CameraSize>();
    EXPECT_EQ(size->from(), 4.0f);
    size->setTo(8.0f);
    // The start was read from the camera, so halfway from 4 to 8 is 6.
    size->UpdateValue(0.5f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 6.0f);

    auto* global = hd::GameObject::Create("Fog")->AddComponent<Tween_GlobalShaderFloat>();
    global->setTargetPropertyName("_FogDensity");
    global->setTo(0.5f);
    global->UpdateValue(1.0f);
    EXPECT_FLOAT_EQ(hd::Shader::GetGlobalFloat("_FogDensity"), 0.5f);

    auto* go = hd::GameObject::Create("Lift");
    go->AddComponent<hd::BoxCollider>();
    auto* body = go->AddComponent<hd::Rigidbody>();
    // Kinematic, so gravity does not pull the body away from the path the tween gives it.
    body->setIsKinematic(true);
    auto* move = go->AddComponent<Tween_PhysicalPosition>();
    EXPECT_EQ(move->body(), body);
    move->setTo({0, 3, 0});
    move->setDuration(0.2f);
    move->setCurve(hd::AnimationCurve::Linear());
    move->Play(false);
    // Simulated well beyond the 0.2 s duration, so the body has had time to arrive before its
    // height is read.
    Simulate(0.5);
    EXPECT_NEAR(go->transform()->position().y, 3.0f, 1e-3f);
}

}  // namespace
