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

}  // namespace
