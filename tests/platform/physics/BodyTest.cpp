/*
 * Exercises how rigid bodies move through steps: kinematic moves, velocity changes, constraints,
 * drag and transforms written by code. Tests set up objects, issue calls that take effect in the
 * next step, step the world and then read the poses back from the transforms. The last test runs a
 * seeded pile twice, each time in an engine of its own, and demands identical bits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include "PhysicsFixture.h"

#include "platform/core/Random.h"

using namespace hd;

using BodyTest = PhysicsFixture;

// Kinematic moves land exactly, whatever the collider's offset from its object.
class KinematicMoveTest : public PhysicsFixture, public ::testing::WithParamInterface<Vector3> {};

TEST_P(KinematicMoveTest, MovePositionLandsExactlyInTheNextStep) {
    CreateFloor();
    GameObject* lift = GameObject::Create("Lift");
    lift->transform()->setPosition({0.3f, 2.0f, -1.7f});
    // The collider's centre is the test parameter, so the body's shape may sit away from the
    // object's origin; the offset must not leak into the object's final position.
    lift->AddComponent<CapsuleCollider>()->setCenter(GetParam());
    Rigidbody* rb = lift->AddComponent<Rigidbody>();
    rb->setIsKinematic(true);
    Step();

    // These decimals have no exact binary form, so any detour through added and subtracted offsets
    // could change the last bits and fail the equality checks.
    const Vector3 target{1.234567f, 3.3f, 7.654321f};
    const Quaternion turn = Quaternion::Euler(0, 37.5f, 0);
    rb->MovePosition(target);
    rb->MoveRotation(turn);
    EXPECT_NE(lift->transform()->position(), target);  // only in the next step
    Step();
    EXPECT_EQ(lift->transform()->position(), target);
    EXPECT_EQ(lift->transform()->rotation(), turn);
    EXPECT_EQ(rb->position(), target);
    Step(3);  // no gravity, no drift
    EXPECT_EQ(lift->transform()->position(), target);
}

// The centres are no offset, an offset along one axis, and one along all three axes with mixed
// signs.
INSTANTIATE_TEST_SUITE_P(Centres, KinematicMoveTest,
                         ::testing::Values(Vector3::zero(), Vector3{0, 1, 0}, Vector3{0.25f, -0.5f, 2.0f}));

TEST_F(BodyTest, KinematicBodyPushesDynamicOnes) {
    CreateFloor();
    // The box is 1 deep, so its front face starts at z = 0.5, and the ball's near side is at 1.2 -
    // 0.5 = 0.7.
    GameObject* pusher = CreateBox("Pusher", {0, 1, 0}, {1, 2, 1});
    Rigidbody* rb = pusher->AddComponent<Rigidbody>();
    rb->setIsKinematic(true);
    GameObject* ball = CreateSphere("Ball", {0, 0.5f, 1.2f}, 0.5f);
    for (int i = 1; i <= 25; ++i) {
        // At 0.04 per step the face reaches the ball after five steps and ends at z = 1.5 after
        // 25.
        rb->MovePosition({0, 1, 0.04f * i});
        Step();
    }
    EXPECT_EQ(pusher->transform()->position(), (Vector3{0, 1, 1.0f}));
    // With the face at 1.5 and a radius of 0.5, the ball's centre should be near 2.0 or beyond;
    // 1.9 leaves room for some overlap in the contact.
    EXPECT_GT(ball->transform()->position().z, 1.9f);
}

TEST_F(BodyTest, VelocityChangeIgnoresMassAndConstraintsFreezeAxes) {
    physics().setGravity(Vector3::zero());
    GameObject* heavy = CreateSphere("Heavy", {0, 0, 0}, 0.5f);
    GameObject* frozen = CreateSphere("Frozen", {5, 0, 0}, 0.5f);
    Rigidbody* a = heavy->GetComponent<Rigidbody>();
    Rigidbody* b = frozen->GetComponent<Rigidbody>();
    // If the push were divided by the mass of 50, the body would cover 0.04 in the second instead
    // of 2.
    a->setMass(50.0f);
    b->setConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    a->AddForce({0, 0, 2}, ForceMode::VelocityChange);
    // The push has a part along the frozen y axis: x goes from 5 to 6 in one second, while y must
    // stay exactly 0.
    b->AddForce({1, 3, 0}, ForceMode::VelocityChange);
    Simulate(1.0);
    EXPECT_NEAR(heavy->transform()->position().z, 2.0f, 0.05f);
    EXPECT_NEAR(frozen->transform()->position().x, 6.0f, 0.05f);
    EXPECT_EQ(frozen->transform()->position().y, 0.0f);
    a->Stop();
    // The position is noted after Stop and without gravity, so any leftover velocity would show as
    // a change.
    const Vector3 at = heavy->transform()->position();
    Simulate(0.5);
    EXPECT_EQ(heavy->transform()->position(), at);
}

TEST_F(BodyTest, DragScalesVelocityEachStep) {
    physics().setGravity(Vector3::zero());
    Rigidbody* rb = CreateSphere("Ball", {0, 0, 0}, 0.5f)->GetComponent<Rigidbody>();
    rb->setDrag(5.0f);
    rb->setVelocity({10, 0, 0});
    Step();
    // One step of 0.02 s with drag 5 keeps 1 - 0.1 of the speed, so 10 becomes 9.
    EXPECT_NEAR(rb->velocity().x, 10.0f * (1.0f - 5.0f * 0.02f), 1e-3f);
}

TEST_F(BodyTest, TransformMovedByCodeTeleportsTheBody) {
    CreateFloor();
    GameObject* runner = CreateCapsule("Runner", {0, 1, 0});
    Simulate(0.5);
    // The write goes to the transform, not the body, so the step has to take it over before it
    // writes simulated poses back, or the move would be lost.
    runner->transform()->setPosition({10, 1, 10});
    Step();
    EXPECT_NEAR(runner->transform()->position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(runner->transform()->position().z, 10.0f, 1e-4f);
    RaycastHit hit;
    // The ray checks that the collider went along with the object and not just the transform.
    EXPECT_TRUE(Physics::Raycast({10, 5, 10}, Vector3::down(), hit, 10.0f));
    EXPECT_EQ(hit.collider, runner->GetComponent<Collider>());
}

// A body's shape changing (its collider switched on or off) in the frame its object was moved
// keeps the move: a ragdoll switched on right after its runner was placed falls where it stands.
TEST_F(BodyTest, ObjectMovedThenShapeChangedStartsWhereItWasMoved) {
    for (const bool enable : {true, false}) {
        SCOPED_TRACE(enable ? "collider on" : "collider off");
        GameObject* parent = GameObject::Create("Runner");
        GameObject* limb = GameObject::Create("Limb", parent->transform());
        limb->transform()->setLocalPosition({0, 5, 0});
        auto* collider = limb->AddComponent<SphereCollider>();
        // The collider starts in the opposite state, so that setting it later is a real change of
        // shape in both rounds.
        collider->setEnabled(!enable);
        limb->AddComponent<Rigidbody>();
        Step();
        // The order matters here: the parent moves first, then the shape changes, with no step
        // between. The limb should then be at (3, 5, 4), less the little it has fallen.
        parent->transform()->setPosition({3, 0, 4});
        collider->setEnabled(enable);
        Step(2);  // falling: the body's pose is written back
        EXPECT_NEAR(limb->transform()->position().x, 3.0f, 1e-4f);
        EXPECT_NEAR(limb->transform()->position().z, 4.0f, 1e-4f);
        EXPECT_GT(limb->transform()->position().y, 4.5f);
        // The parent takes its limb with it, and the step after lets the world settle the removal
        // before the next round builds a new pair.
        Destroy(parent);
        Step();
    }
}

namespace {
// A small pile: bodies dropped at seeded positions, some pushed sideways.
std::vector<Vector3> RunPile() {
    std::vector<Vector3> out;
    // Each call has an engine of its own, made before the first object, so nothing carries over
    // from one run to the next.
    auto engine = std::make_unique<Engine>();
    // Seeding the shared random generator makes both runs draw the same positions and pushes.
    Random::InitState(77);
    GameObject* floor = GameObject::Create("Floor");
    floor->transform()->setPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->setSize({40, 1, 40});
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 60; ++i) {
        GameObject* go = GameObject::Create("Body");
        // Values in braces are evaluated from left to right, so the draws go to x, y and z in a
        // fixed order.
        go->transform()->setPosition(
            {Random::Range(-3.0f, 3.0f), Random::Range(0.5f, 8.0f), Random::Range(-3.0f, 3.0f)});
        if (i % 3 == 0)
            go->AddComponent<BoxCollider>();
        else if (i % 3 == 1)
            go->AddComponent<SphereCollider>();
        else
            go->AddComponent<CapsuleCollider>();
        Rigidbody* rb = go->AddComponent<Rigidbody>();
        rb->AddForce({Random::Range(-2.0f, 2.0f), 0, Random::Range(-2.0f, 2.0f)}, ForceMode::VelocityChange);
        bodies.push_back(go);
    }
    engine->Simulate(3.0);
    for (GameObject* go : bodies) {
        out.push_back(go->transform()->position());
        const Quaternion q = go->transform()->rotation();
        // Three parts fit a Vector3. For a unit quaternion the one left out follows from the
        // others, up to its sign.
        out.push_back({q.x, q.y, q.w});
    }
    return out;
}
}  // namespace

TEST(PhysicsDeterminism, SameStateSteppedTwiceGivesIdenticalPoses) {
    const std::vector<Vector3> first = RunPile();
    const std::vector<Vector3> second = RunPile();
    // This stops the test before the loop indexes the second list by the first one's size.
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(std::memcmp(&first[i], &second[i], sizeof(Vector3)), 0) << i;
    }
}
