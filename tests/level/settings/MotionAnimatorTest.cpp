// The motion hashes of the game's constants drive a rig's animator: a motion's trigger starts its
// state, and the base layer's full-path hash then names the motion.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "level/settings/GameConstant.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/content/LayoutLoader.h"
#include "platform/io/Paths.h"

namespace {

using Motion = GameConstant::eCharacterMotion;

bool plays(const hd::Animator* animator, Motion m) {
    return animator->GetCurrentAnimatorStateInfo(0).fullPathHash == GameConstant::GetFullHashBaseLayer(m);
}

class MotionAnimatorTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    }
    void TearDown() override {
        hd::AnimationLibrary::Clear();
        SceneFixture::TearDown();
    }
};

TEST_F(MotionAnimatorTest, AMotionTriggerPlaysTheStateItsFullPathHashNames) {
    hd::GameObject* rig = hd::LayoutLoader::Instantiate("anim/rigs/ExampleRunner.json");
    ASSERT_NE(rig, nullptr);
    auto* animator = rig->GetComponent<hd::Animator>();
    auto plays = [&](Motion m) {
        return animator->GetCurrentAnimatorStateInfo(0).fullPathHash == GameConstant::GetFullHashBaseLayer(m);
    };
    EXPECT_TRUE(plays(Motion::Idle));
    for (Motion m : {Motion::Run00, Motion::Idle}) {
        animator->ResetAllTriggers();
        animator->SetTrigger(GameConstant::GetHash(m));
        animator->Advance(0.0f);
        EXPECT_TRUE(animator->IsInTransition(0)) << GameConstant::MotionName(m);
        animator->Advance(0.5f);
        EXPECT_FALSE(animator->IsInTransition(0)) << GameConstant::MotionName(m);
        EXPECT_TRUE(plays(m)) << GameConstant::MotionName(m);
    }
}

// The runner controller plays a motion the way the runner's routines wait on it: one-shot motions
// go on by themselves to what follows, held ones stay until the next motion is asked for, and the
// throws come and go on layer 3 over whatever the legs do.
TEST_F(MotionAnimatorTest, RunnerMotionsGoOnToWhatFollows) {
    // The example rig has the runner bones (the runner bodies carry components of a higher layer).
    hd::GameObject* rig = hd::LayoutLoader::Instantiate("anim/rigs/ExampleRunner.json");
    ASSERT_NE(rig, nullptr);
    auto* animator = rig->GetComponent<hd::Animator>();
    ASSERT_NE(animator, nullptr);
    auto controller = hd::AnimationLibrary::Controller("anim/controllers/Runner.json");
    ASSERT_TRUE(controller) << controller.error();
    animator->SetController(controller.value());
    ASSERT_GE(animator->layerCount(), 4);
    auto play = [&](Motion m) {
        animator->ResetAllTriggers();
        animator->SetTrigger(GameConstant::GetHash(m));
    };
    // Settled in a state: not blending, and the state named (short name) on that layer.
    auto settled = [&](int layer, std::string_view state) {
        return !animator->IsInTransition(layer) && animator->GetCurrentAnimatorStateInfo(layer).IsName(state);
    };
    auto run_for = [&](float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) animator->Advance(1.0f / 60.0f);
    };
    struct Case {
        Motion motion;
        const char* then;  // where the base layer is after a few seconds
    };
    const Case cases[] = {
        {Motion::Slide, "Run00"},
        {Motion::JumpLanding, "Run00"},
        {Motion::Climbed, "Run00"},
        {Motion::WakeUp, "Idle"},
        {Motion::Respawn, "Idle"},
        {Motion::LookRight, "Idle"},
        {Motion::LookLeft, "Idle"},
        {Motion::Pass, "Idle"},
        {Motion::Sorry, "Idle"},
        {Motion::Jump, "Jump"},
        {Motion::Tumble, "Tumble"},
        {Motion::Down, "Down"},
        {Motion::Climb, "Climb"},
        {Motion::Run00, "Run00"},
        {Motion::Dance00, "Dance00"},
        {Motion::Dance01, "Dance01"},
        {Motion::LookAround, "LookAround"},
        {Motion::Talk00, "Talk00"},
        {Motion::PassWait, "PassWait"},
        {Motion::Walk00, "Walk00"},
        {Motion::Idle, "Idle"},
    };
    for (const Case& c : cases) {
        play(Motion::Idle);
        run_for(1.0f);
        play(c.motion);
        run_for(0.05f);
        EXPECT_TRUE(animator->IsInTransition(0) || plays(animator, c.motion))
            << GameConstant::MotionName(c.motion);
        run_for(4.0f);
        EXPECT_TRUE(settled(0, c.then)) << GameConstant::MotionName(c.motion) << " then " << c.then;
    }

    // The throw routine: lift (ThrowWait) while running, throw to one side, the arms come back.
    play(Motion::Run00);
    run_for(0.5f);
    play(Motion::ThrowWait);
    run_for(0.05f);
    EXPECT_TRUE(animator->IsInTransition(3)) << "the lift blends in on layer 3";
    run_for(0.5f);
    EXPECT_TRUE(settled(3, "ThrowWait"));
    EXPECT_TRUE(settled(0, "Run00")) << "the legs keep running below";
    for (Motion side : {Motion::ThrowR, Motion::ThrowL, Motion::Throw}) {
        play(Motion::ThrowWait);
        run_for(0.5f);
        play(side);
        run_for(0.3f);
        EXPECT_TRUE(settled(3, GameConstant::MotionName(side))) << GameConstant::MotionName(side);
        run_for(1.5f);
        EXPECT_TRUE(settled(3, "Empty")) << GameConstant::MotionName(side) << ": the arms are back";
    }
    // A lift that never ends in a throw lowers the arms by itself.
    play(Motion::ThrowWait);
    run_for(6.0f);
    EXPECT_TRUE(settled(3, "Empty"));
}

}  // namespace
