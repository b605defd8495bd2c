// The rig plays motions by trigger with their speed parameters and tells which state plays; its
// name gives its resource id.
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "level/settings/GameConstant.h"

namespace {

using Motion = GameConstant::eCharacterMotion;
using Rig = CharacterRagdollAnimatorController;

// Swaps in the fixture's own controller, so the triggers, default values and blend times the tests
// count on are the ones written there.
class RigMotionTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        rig = LoadRig();
        ASSERT_NE(rig, nullptr);
        animator = rig->animator();
        animator->SetController(MotionController());
    }
    Rig* rig = nullptr;
    hd::Animator* animator = nullptr;
};

TEST_F(RigMotionTest, ClimbTakesTheRunnersClimbSpeedAndTheGoalWalkItsFixedOne) {
    // A runner of technique factor 1 climbs at BaseClimbSpeed x 1.
    const float technique = 1.0f;
    const float climb_speed = GameConstant::settings().BaseClimbSpeed * technique;
    rig->PlayMotion(Motion::Climb, climb_speed, true);
    // The literal also pins the setting: it holds only while BaseClimbSpeed is 3.
    EXPECT_FLOAT_EQ(animator->GetFloat("ClimbSpeed"), 3.0f);
    rig->PlayMotion(Motion::Climbed, 4.5f, true);
    EXPECT_FLOAT_EQ(animator->GetFloat("ClimbSpeed"), 4.5f);
    // No speed is passed here, so the second argument is the force flag and the rig supplies the
    // climb speed itself.
    rig->PlayMotion(Motion::Climb, true);  // the goal walk's climb
    EXPECT_FLOAT_EQ(animator->GetFloat("ClimbSpeed"), 3.15f);
    // Other motions leave the climb speed alone; Run00 runs at twice the clip's pace.
    rig->PlayMotion(Motion::Run00, 9.0f, true);
    EXPECT_FLOAT_EQ(animator->GetFloat("ClimbSpeed"), 3.15f);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 2.0f);
}

TEST_F(RigMotionTest, OnlyTheLastMotionsTriggerStaysSet) {
    rig->PlayMotion(Motion::Run00, true);
    rig->PlayMotion(Motion::Climb, true);
    // Both motions are asked for before the animator advances. Were the first trigger left set,
    // Run00 could still fire later and take over from the climb.
    EXPECT_FALSE(animator->GetTrigger(GameConstant::GetHash(Motion::Run00)));
    EXPECT_TRUE(animator->GetTrigger(GameConstant::GetHash(Motion::Climb)));
    // Setting a trigger changes no state by itself; Idle plays until the animator advances.
    EXPECT_TRUE(rig->IsPlayState(Motion::Idle));
    // 0.05 s is inside the 0.2 s blend, and the further 0.3 s below brings the total to 0.35 s,
    // well past its end.
    animator->Advance(0.05f);
    EXPECT_TRUE(rig->IsAnimatorStateTransition(0));
    EXPECT_FALSE(rig->IsAnimatorStateTransition(1));  // no such layer
    animator->Advance(0.3f);
    EXPECT_FALSE(rig->IsAnimatorStateTransition(0));
    EXPECT_TRUE(rig->IsPlayState(Motion::Climb));
    EXPECT_FALSE(rig->IsPlayState(Motion::Idle));
}

TEST_F(RigMotionTest, AnUnforcedMotionWaitsForTheAnimationAndAForcedOneEndsTheRagdoll) {
    rig->SetRagdollEnable(true);
    rig->PlayMotion(Motion::Run00, false);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(animator->GetTrigger(GameConstant::GetHash(Motion::Run00)));
    // 1 is the controller's default. A run that had been accepted would have written 2, so the
    // ignored call left the parameters alone as well as the trigger.
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.0f);
    rig->PlayMotion(Motion::Run00, true);
    EXPECT_TRUE(animator->enabled());
    EXPECT_TRUE(animator->GetTrigger(GameConstant::GetHash(Motion::Run00)));
    for (const auto& body : rig->ragdollBodies()) EXPECT_TRUE(body->isKinematic());
}

TEST(RigResourceIdTest, TheNumberInTheNameOrOne) {
    const struct {
        const char* name;
        int id;
    } cases[] = {{"Skin_07(Clone)", 7},   {"Skin_07", 7},      {"Skin_12(Clone)(Clone)", 12}, {"Skin_1", 1},
                 {"RagdollRunner", 1},    {"Skin_(Clone)", 1}, {"Skin_7x(Clone)", 1},         {"", 1},
                 {"Skin_99999999999", 1}, {"Skin_ 5 ", 5}};
    // Clone suffixes are dropped, however many there are, and what follows the underscore must be
    // a whole number: leading zeros and surrounding spaces pass, while "7x" does not. 99999999999
    // does not fit an int, so it gives 1 like a name without a number.
    for (const auto& c : cases) EXPECT_EQ(Rig::ResourceIdFromName(c.name), c.id) << '"' << c.name << '"';
}

TEST_F(RigMotionTest, TheRigsOwnNameGivesItsId) {
    rig->gameObject()->setName("Skin_07(Clone)");
    EXPECT_EQ(rig->GetResourceId(), 7);
    // The id follows a rename, so it is not a value kept from the first call.
    rig->gameObject()->setName("RagdollRunner(Clone)");
    EXPECT_EQ(rig->GetResourceId(), 1);
}

}  // namespace
