#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using namespace hd;
using K = ContactSpy::eKind;

namespace {

// Sets a horizontal velocity every fixed step, as a runner does, keeping the vertical one.
class Pusher : public ComponentT<Pusher> {
public:
    Vector3 speed;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        Vector3 v = rb->velocity();
        rb->setVelocity({speed.x, v.y, speed.z});
    }
};

void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace

using ContactTest = PhysicsFixture;

TEST_F(ContactTest, CapsuleDroppedOnFloorGetsTopContactAndStays) {
    CreateFloor();
    GameObject* runner = CreateCapsule("Runner", {0, 3, 0}, 20);
    ContactSpy* spy = Spy(runner);
    Simulate(3.0);

    ASSERT_EQ(spy->Sequence(), (std::vector<K>{K::Enter, K::Stay}));
    const auto* enter = spy->First(K::Enter);
    EXPECT_EQ(enter->other, "Floor");
    ASSERT_FALSE(enter->contacts.empty());
    for (const auto& r : spy->log) {
        for (const ContactPoint& c : r.contacts) {
            ExpectNear(c.normal, Vector3::up(), 0.01f);
            EXPECT_EQ(c.thisCollider, runner->GetComponent<Collider>());
            EXPECT_EQ(c.otherCollider->gameObject()->name(), "Floor");
        }
    }
    // Resting on its lower cap: the centre one unit above the floor.
    EXPECT_NEAR(runner->transform()->position().y, 1.0f, 0.03f);
    // Still touching after the body fell asleep: a stay every step.
    const size_t n = spy->log.size();
    Step(5);
    int stays = 0;
    for (size_t i = n; i < spy->log.size(); ++i) stays += spy->log[i].kind == K::Stay;
    EXPECT_EQ(stays, 5);
}

TEST_F(ContactTest, RunningIntoWallGivesSideContactFacingTheRunner) {
    CreateFloor();
    CreateBox("Wall", {0, 2, 4}, {6, 4, 1}, 14);
    GameObject* runner = CreateCapsule("Runner", {0, 1.0f, 0}, 20);
    runner->AddComponent<Pusher>()->speed = {0, 0, 4};
    ContactSpy* spy = Spy(runner);
    Simulate(2.0);

    const ContactSpy::Record* wall = nullptr;
    for (const auto& r : spy->log)
        if (r.kind == K::Enter && r.other == "Wall") wall = &r;
    ASSERT_NE(wall, nullptr);
    ASSERT_FALSE(wall->contacts.empty());
    for (const ContactPoint& c : wall->contacts) ExpectNear(c.normal, Vector3::back(), 0.01f);
    // Pressed against the wall's near face (z = 3.5) by its radius.
    EXPECT_NEAR(runner->transform()->position().z, 3.0f, 0.05f);
}

TEST_F(ContactTest, EnterStayExitComeInOrderAfterFixedUpdate) {
    GameObject* floor = CreateFloor();
    ContactSpy* floor_spy = Spy(floor);
    // The collider sits on a child: the body's object and the collider's object both hear.
    GameObject* body = GameObject::Create("Ball");
    body->transform()->setPosition({0, 1.5f, 0});
    GameObject* shape = GameObject::Create("BallShape", body->transform());
    shape->AddComponent<SphereCollider>();
    Rigidbody* rb = body->AddComponent<Rigidbody>();
    ContactSpy* body_spy = Spy(body);
    ContactSpy* shape_spy = Spy(shape);

    Simulate(1.0);
    rb->setPosition({0, 5, 0});
    rb->setUseGravity(false);
    rb->Stop();
    Step(3);

    const std::vector<K> expected{K::Enter, K::Stay, K::Exit};
    EXPECT_EQ(body_spy->Sequence(), expected);
    EXPECT_EQ(shape_spy->Sequence(), expected);
    EXPECT_EQ(floor_spy->Sequence(), expected);
    EXPECT_EQ(body_spy->Count(K::Enter), 1);
    EXPECT_EQ(body_spy->Count(K::Exit), 1);
    EXPECT_EQ(floor_spy->First(K::Enter)->other, "BallShape");
    // The floor's normals point from the ball toward the floor.
    for (const ContactPoint& c : floor_spy->First(K::Enter)->contacts) ExpectNear(c.normal, Vector3::down(), 0.01f);
    // Each message follows the FixedUpdate of its step: never two messages of one pair in a row.
    for (size_t i = 1; i < body_spy->log.size(); ++i)
        if (body_spy->log[i].kind != K::FixedUpdate) {
            EXPECT_EQ(body_spy->log[i - 1].kind, K::FixedUpdate) << i;
        }
}

TEST_F(ContactTest, TriggerReportsEnterAndExitToBothSides) {
    CreateFloor(-10.0f);
    GameObject* goal = CreateTrigger("Goal", {0, 0, 0}, {4, 1, 4}, 12);
    ContactSpy* goal_spy = Spy(goal);
    GameObject* ball = CreateSphere("Ball", {0, 3, 0}, 0.25f);
    ContactSpy* ball_spy = Spy(ball);
    Simulate(2.5);

    EXPECT_EQ(goal_spy->Sequence(), (std::vector<K>{K::TriggerEnter, K::TriggerStay, K::TriggerExit}));
    EXPECT_EQ(ball_spy->Sequence(), (std::vector<K>{K::TriggerEnter, K::TriggerStay, K::TriggerExit, K::Enter, K::Stay}));
    EXPECT_EQ(goal_spy->First(K::TriggerEnter)->other, "Ball");
    EXPECT_EQ(ball_spy->First(K::TriggerEnter)->other, "Goal");
    // The trigger did not stop the ball.
    EXPECT_NEAR(ball->transform()->position().y, -9.75f, 0.02f);
}

// A pair whose object goes away ends with an exit for the side that stays.
class ContactEndTest : public PhysicsFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ContactEndTest, RemovedSideEndsThePairWithAnExit) {
    GameObject* floor = CreateFloor();
    ContactSpy* floor_spy = Spy(floor);
    GameObject* ball = CreateSphere("Ball", {0, 0.5f, 0}, 0.5f);
    Simulate(0.5);
    ASSERT_EQ(floor_spy->Sequence(), (std::vector<K>{K::Enter, K::Stay}));

    switch (GetParam()) {
        case 0: ball->SetActive(false); break;
        case 1: Destroy(ball); break;
        case 2: ball->GetComponent<Collider>()->setEnabled(false); break;
        case 3: ball->GetComponent<Collider>()->setIsTrigger(true); break;
    }
    Frame(3);
    const std::vector<K> seq = floor_spy->Sequence();
    ASSERT_GE(seq.size(), 3u);
    EXPECT_EQ(seq[2], K::Exit);
    EXPECT_EQ(floor_spy->Count(K::Exit), 1);
    EXPECT_EQ(floor_spy->Count(K::Enter), 1);
}

std::string EndName(const ::testing::TestParamInfo<int>& info) {
    static const char* const kNames[] = {"Deactivated", "Destroyed", "ColliderDisabled", "BecameTrigger"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Ways, ContactEndTest, ::testing::Values(0, 1, 2, 3), EndName);
