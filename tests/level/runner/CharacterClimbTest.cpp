// Contacts, climbing, sliding under low walls, the wall jump and the ledge hop, on real physics.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceFixture.h"
#include "platform/physics/Collision.h"

namespace {

class CharacterClimbTest : public RaceFixture {
protected:
    void Runway(float length = 60.0f) { Floor({0.0f, -0.5f, length * 0.5f - 5.0f}, {20.0f, 1.0f, length}); }
    /// A runner at the origin facing `yaw` degrees from +z, wanting to keep that heading.
    ScriptedRunner* Runner(float yaw = 0.0f) {
        auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
        const hd::Quaternion q = hd::Quaternion::Euler(0.0f, yaw, 0.0f);
        runner->SetTransform(runner->GetPosition(), q);
        runner->IngameStart();
        runner->setMoveVec(q * hd::Vector3::forward());
        runner->move = true;
        return runner;
    }
    /// A contact message from `other` with one point on the runner's own collider.
    static hd::Collision ContactFrom(Character* runner, hd::GameObject* other, hd::Vector3 normal) {
        hd::Collision c;
        c.gameObject = other;
        c.transform = other->transform();
        c.collider = other->GetComponent<hd::Collider>();
        hd::ContactPoint p;
        p.point = runner->GetPosition();
        p.normal = normal;
        p.thisCollider = runner->GetComponent<hd::Collider>();
        p.otherCollider = c.collider;
        c.contacts.push_back(p);
        return c;
    }
};

TEST_F(CharacterClimbTest, NormalsAreSideTopOrNeither) {
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    const struct {
        hd::Vector3 normal;
        bool side, top;
    } cases[] = {{{0.0f, 0.95f, 0.2f}, false, true},
                 {{0.95f, 0.1f, 0.0f}, true, false},
                 {{0.7f, 0.7f, 0.0f}, false, false},
                 {{0.0f, 0.0f, -1.0f}, true, false},
                 {{0.0f, 1.0f, 0.0f}, false, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(runner->IsSideContactPoint(c.normal), c.side)
            << c.normal.x << "," << c.normal.y << "," << c.normal.z;
        EXPECT_EQ(runner->IsTopSurfaceContactPoint(c.normal), c.top)
            << c.normal.x << "," << c.normal.y << "," << c.normal.z;
    }
}

TEST_F(CharacterClimbTest, AHeadOnRunnerJumpsAtTheWallClimbsItAndRunsOnOverTheTop) {
    Runway();
    Wall({0.0f, 1.5f, 5.5f}, {20.0f, 3.0f, 1.0f});
    auto* runner = Runner();
    bool jumped = false, climbed = false;
    ASSERT_TRUE(SimulateUntil(6.0, [&] {
        jumped |= runner->state() == State::JumpOff;
        climbed |= runner->state() == State::Climb;
        return runner->GetPosition().z > 6.0f;
    }));
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(climbed);
    EXPECT_GE(runner->GetPosition().y, 2.9f);  // on the top, 3 high
    EXPECT_EQ(runner->state(), State::Moving);
}

TEST_F(CharacterClimbTest, AGlancingRunnerAtDot085DoesNotClimb) {
    Runway();
    Wall({0.0f, 1.5f, 4.0f}, {40.0f, 3.0f, 1.0f});
    auto* runner = Runner(std::acos(0.85f) * 180.0f / 3.14159265f);
    ASSERT_NEAR(hd::Vector3::Dot(runner->transform()->forward(), hd::Vector3::forward()), 0.85f, 1e-4f);
    Simulate(2.5);
    EXPECT_FALSE(runner->hitWalls().empty()) << "the runner never reached the wall";
    EXPECT_LT(runner->GetPosition().y, 0.2f);
    EXPECT_EQ(runner->state(), State::Moving);
}

TEST_F(CharacterClimbTest, ClingingZombiesStopClimbingSlidingAndTheActionRays) {
    Runway();
    Wall({0.0f, 1.5f, 3.0f}, {20.0f, 3.0f, 1.0f});
    auto* runner = Runner();
    runner->SetJobParameter(2, 0.1f, 1.0f, hd::Vector3::zero());
    bool acted = false;
    for (int i = 0; i < 60; ++i) {
        runner->SetJobParameter(2, 0.1f, 1.0f, hd::Vector3::zero());  // the crowd reports every step
        Step();
        acted |= runner->state() == State::JumpOff || runner->state() == State::Climb;
    }
    EXPECT_FALSE(acted);
    EXPECT_LT(runner->GetPosition().y, 0.2f);
}

TEST_F(CharacterClimbTest, TheSameNormalAgainDoesNotRetryAClimbAChangedOneDoes) {
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    hd::GameObject* wall = Wall({0.0f, 1.5f, 0.9f}, {4.0f, 3.0f, 1.0f});
    runner->OnCollisionEnter(ContactFrom(runner, wall, {0.0f, 0.0f, -1.0f}));
    ASSERT_EQ(runner->state(), State::Climb);
    runner->IngameEnd();  // back to Wait, the wall forgotten
    runner->OnCollisionEnter(ContactFrom(runner, wall, {0.0f, 0.0f, -1.0f}));
    ASSERT_EQ(runner->state(), State::Climb);
    runner->setState(State::Wait);
    runner->OnCollisionStay(ContactFrom(runner, wall, {0.0f, 0.0f, -1.0f}));
    EXPECT_EQ(runner->state(), State::Wait);
    runner->OnCollisionStay(ContactFrom(runner, wall, {0.0f, 0.05f, -0.9987f}));
    EXPECT_EQ(runner->state(), State::Climb);
}

TEST_F(CharacterClimbTest, ASlideUnderALowWallRestoresLowWallsOnTheFarSide) {
    Runway();
    LowWall({0.0f, 1.0f, 4.0f}, {20.0f, 2.0f, 1.0f}, 2.0f);
    auto* runner = Runner();
    bool slid = false, walls_off = false;
    ASSERT_TRUE(SimulateUntil(5.0, [&] {
        slid |= runner->state() == State::Through;
        walls_off |= !runner->lowWallsCollide();
        return runner->GetPosition().z > 8.0f;
    }));
    EXPECT_TRUE(slid);
    EXPECT_TRUE(walls_off);
    EXPECT_TRUE(runner->lowWallsCollide());
    EXPECT_TRUE(runner->hitThroughWalls().empty());
    EXPECT_EQ(runner->state(), State::Moving);
}

TEST_F(CharacterClimbTest, LeavingTheFarSideAreaEndsTheSlideInWait) {
    Runway();
    hd::GameObject* wall = LowWall({0.0f, 1.0f, 4.0f}, {20.0f, 2.0f, 1.0f}, 2.0f);
    auto* runner = Runner();
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() == State::Through; }));
    runner->move = false;
    hd::Collider* area = wall->transform()->GetChild(0)->gameObject()->GetComponent<hd::Collider>();
    runner->OnTriggerExit(area);
    EXPECT_EQ(runner->state(), State::Wait);
    EXPECT_TRUE(runner->lowWallsCollide());
}

// A slide started by touching the wall ends the touch at once (the walls no longer collide), so
// the wall is not "still touched" when the slide ends; without a far-side area to leave, the
// runner must not go on passing through low walls.
TEST_F(CharacterClimbTest, TheSlidesEndRestoresLowWallsWithoutAFarSideArea) {
    Runway();
    // Narrower than the side rays' spread, so only the touch starts the slide.
    hd::GameObject* wall = LowWall({0.0f, 1.0f, 2.0f}, {0.8f, 2.0f, 1.0f}, 2.0f);
    hd::Destroy(wall->transform()->GetChild(0)->gameObject());
    auto* runner = Runner();
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() == State::Through; }));
    Step(2);
    ASSERT_TRUE(runner->hitThroughWalls().empty());
    ASSERT_FALSE(runner->lowWallsCollide());
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() != State::Through; }));
    Step();
    EXPECT_TRUE(runner->lowWallsCollide());
}

TEST_F(CharacterClimbTest, ARaceEndingMidSlideLeavesLowWallsSolidForTheNextLevel) {
    Runway();
    LowWall({0.0f, 1.0f, 4.0f}, {20.0f, 2.0f, 1.0f}, 2.0f);
    auto* runner = Runner();
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() == State::Through; }));
    ASSERT_FALSE(runner->lowWallsCollide());
    runner->IngameEnd();
    EXPECT_TRUE(runner->lowWallsCollide());

    // And a new level's set-up, should a slide have been cut off otherwise.
    runner->SetTransform({0.0f, 0.0f, 0.0f}, hd::Quaternion::identity());
    runner->IngameStart();
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return !runner->lowWallsCollide(); }));
    // On another runner layer: the one it slid on is solid again too.
    const int slid_on = runner->layerIndex();
    runner->Setup({0.0f, 0.0f, -3.0f}, hd::Quaternion::identity(), kLayer(Layer::Player2), "next", false);
    EXPECT_TRUE(runner->lowWallsCollide());
    EXPECT_FALSE(hd::Physics::GetIgnoreLayerCollision(kLayer(Layer::ThroughWall), slid_on));
}

TEST_F(CharacterClimbTest, ThunderDuringASlideKnocksTheRunnerDownForItsWholeTime) {
    Runway();
    hd::GameObject* wall = LowWall({0.0f, 1.0f, 4.0f}, {20.0f, 2.0f, 1.0f}, 2.0f);
    auto* runner = Runner();
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() == State::Through; }));
    runner->Thunder();
    ASSERT_EQ(runner->state(), State::Tumble);
    Simulate(1.0);  // ThunderTime is 3
    EXPECT_EQ(runner->state(), State::Tumble);
    // Nor does leaving the far side end the knock-down.
    runner->OnTriggerExit(wall->transform()->GetChild(0)->gameObject()->GetComponent<hd::Collider>());
    EXPECT_EQ(runner->state(), State::Tumble);
    EXPECT_TRUE(runner->lowWallsCollide());
}

TEST_F(CharacterClimbTest, WalkingOffALedgeHopsForwardAContinuousFloorDoesNot) {
    Floor({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 10.0f});   // ends at z = 5
    Floor({0.0f, -0.5f, 10.0f}, {20.0f, 1.0f, 10.0f});  // continues to z = 15
    Floor({0.0f, -3.5f, 30.0f}, {20.0f, 1.0f, 30.0f});  // 3 lower from z = 15 on
    auto* runner = Runner();
    bool hopped_early = false, hopped = false;
    ASSERT_TRUE(SimulateUntil(6.0, [&] {
        if (runner->state() == State::JumpOff)
            (runner->GetPosition().z < 14.0f ? hopped_early : hopped) = true;
        return hopped && runner->state() == State::Moving;
    }));
    EXPECT_FALSE(hopped_early);
    EXPECT_TRUE(hopped);
    EXPECT_NEAR(runner->GetPosition().y, -3.0f, 0.1f);
}

// A runner that falls short of the next piece of ground presses into its side while it runs on; it
// must slip down that side (and respawn) rather than hang on it by friction. Standing on a slope it
// keeps its grip.
TEST_F(CharacterClimbTest, ARunnerShortOfALedgeSlipsDownItsSideAndKeepsItsGripOnASlope) {
    Floor({0.0f, -4.0f, 10.0f}, {20.0f, 8.0f, 10.0f});  // its near side at z = 5, its top at 0
    auto* hanging = Runner();
    hanging->SetTransform({0.0f, -1.0f, 5.0f - kRunnerRadius - 0.05f}, hd::Quaternion::identity());
    Simulate(0.6);
    EXPECT_NEAR(hanging->GetPosition().z, 5.0f - kRunnerRadius, 0.05f) << "not pressed against the side";
    EXPECT_LT(hanging->GetPosition().y, -2.0f) << "held up against the side";

    hd::GameObject* slope = Floor({0.0f, -0.5f, -20.0f}, {6.0f, 1.0f, 12.0f});
    slope->transform()->setRotation(hd::Quaternion::Euler(10.0f, 0.0f, 0.0f));
    auto* standing = CreateRunner({0.0f, 0.2f, -20.0f}, kLayer(Layer::Player2));
    standing->IngameStart();
    Simulate(0.5);  // landed
    const hd::Vector3 at = standing->GetPosition();
    Simulate(2.0);
    EXPECT_LT((standing->GetPosition() - at).magnitude(), 0.05f) << "slid down the slope";
}

}  // namespace
