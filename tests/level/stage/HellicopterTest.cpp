/*
 * Checks the helicopter at the goal: it idles with a turning rotor, lifts off with its seat when
 * the goal production plays, and is back on its pad after another Setup. The fixture rents it from
 * the pack, and each test calls Setup first and then runs frames so that the animator can move the
 * bones.
 */
#include "level/stage/Hellicopter.h"

#include <gtest/gtest.h>

#include "StagePropsFixture.h"
#include "platform/anim/AnimationHash.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace {

class HellicopterTest : public StagePropsFixture {
protected:
    void SetUp() override {
        StagePropsFixture::SetUp();
        heli = pack->Rent<Hellicopter>("Hellicopter");
        ASSERT_NE(heli, nullptr);
    }
    // True only when the animator exists and has finished blending. The name must include the
    // layer, as in "Base Layer.Idle", because full-path hashes are compared.
    bool InState(const char* name) const {
        const hd::Animator* a = heli->_animator.get();
        return a && !a->IsInTransition(0) &&
               a->GetCurrentAnimatorStateInfo(0).fullPathHash == hd::AnimationHash::StringToHash(name);
    }
    hd::Transform* Bone(const char* path) const { return heli->transform()->Find(path); }

    Hellicopter* heli = nullptr;
};

TEST_F(HellicopterTest, IdlesAtTheGoalWithItsRotorTurning) {
    heli->Setup({3, 0, 120});
    EXPECT_TRUE(heli->gameObject()->activeInHierarchy());
    EXPECT_EQ(heli->transform()->position(), hd::Vector3(3, 0, 120));
    Frame(2);
    EXPECT_TRUE(InState("Base Layer.Idle"));
    const hd::Quaternion before = Bone("Body/Rotor")->localRotation();
    Frame(2);
    EXPECT_GT(hd::Quaternion::Angle(before, Bone("Body/Rotor")->localRotation()), 10.0f);
    EXPECT_LT(Bone("Body")->localPosition().y, 0.1f);  // on its pad
    ASSERT_NE(heli->GetCharacterTargetTransform(), nullptr);
    EXPECT_EQ(heli->GetCharacterTargetTransform(), Bone("Body/Seat"));
}

TEST_F(HellicopterTest, LiftsOffWithTheWinnerAndStandsOnItsPadAgainAtTheNextSetUp) {
    heli->Setup({0, 0, 50});
    Frame(2);
    // Seat height at rest, the baseline for both the climb and the return.
    const float seat = heli->GetCharacterTargetTransform()->position().y;
    heli->PlayGoalProduction();
    Simulate(5.0);
    EXPECT_TRUE(InState("Base Layer.Hover"));
    EXPECT_GT(heli->GetCharacterTargetTransform()->position().y, seat + 5.0f);  // the seat rides along
    EXPECT_LT(Bone("Pad")->position().y, 0.01f);                                // the pad stays

    // The same instance is set up again while hovering, so Setup itself has to bring it down.
    heli->Setup({0, 0, 90});
    Frame(2);
    EXPECT_TRUE(InState("Base Layer.Idle"));
    EXPECT_NEAR(heli->GetCharacterTargetTransform()->position().y, seat, 0.1f);
}

}  // namespace
