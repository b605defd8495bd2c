// The engine's contracts fail loudly where they are broken: a dead Ref names its object, and the
// scene refuses writes from a worker thread.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "SceneFixture.h"
#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace hd;

namespace {

// A type of its own lets FailureOf catch assertion failures and let every other exception pass
// through.
struct AssertionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Turns a failed assertion into an exception the test can catch instead of an abort.
class ContractsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        // The handler leaves by throwing, so the code after a failed assertion does not run. Every
        // call expected to fail must therefore go through FailureOf, on the thread that makes it.
        SetAssertHandler([](const char* expr, const char*, int) { throw AssertionFailure(expr); });
    }
    // The message of the assertion the call fails, or "" when it passes.
    template <class F>
    static std::string FailureOf(F&& call) {
        // The call ends at its first failed assertion, so the result names that one and any later
        // statements in the call are skipped.
        try {
            call();
        } catch (const AssertionFailure& failure) {
            return failure.what();
        }
        return {};
    }
};

TEST_F(ContractsTest, ADeadRefNamesTheObjectItPointedTo) {
    GameObject* door = GameObject::Create("Door");
    Ref<Transform> handle = door->transform();
    // Shows that the handle works while the door lives, so the failures below come from its
    // destruction.
    EXPECT_EQ(FailureOf([&] { handle->setLocalPosition({1, 2, 3}); }), "");
    Destroy(door);
    // Runs a frame so that the destruction is complete before the handle is tested.
    Frame();

    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), nullptr);  // get() stays the quiet test
    EXPECT_EQ(FailureOf([&] { handle->position(); }), "a Ref used after its object 'Door' was destroyed");
    EXPECT_EQ(FailureOf([&] { (void)*handle; }), "a Ref used after its object 'Door' was destroyed");
    // A Ref that never pointed to anything has no name to report, so it gets a message different
    // from that of a dead one.
    EXPECT_EQ(FailureOf([] { Ref<Transform>()->position(); }), "a Ref used while empty");
}

TEST_F(ContractsTest, SceneWritesFromAWorkerThreadAssert) {
#ifdef NDEBUG
    GTEST_SKIP() << "the main-thread checks exist in debug builds only";
#else
    EXPECT_TRUE(IsMainThread());
    GameObject* runner = GameObject::Create("Runner");
    Transform* placement = runner->transform();
    std::string position_failure, active_failure, create_failure;
    bool worker_is_main = true;
    // Each write is wrapped inside the worker, because an exception leaving a thread's function
    // would terminate the program. The results go into locals of the test, which are read only
    // after join, so no lock is needed.
    std::thread worker([&] {
        worker_is_main = IsMainThread();
        position_failure = FailureOf([&] { placement->setPosition({0, 0, 5}); });
        active_failure = FailureOf([&] { runner->SetActive(false); });
        create_failure = FailureOf([] { GameObject::Create("Spawned"); });
    });
    worker.join();
    EXPECT_FALSE(worker_is_main);
    EXPECT_NE(position_failure.find("main-thread only"), std::string::npos) << position_failure;
    EXPECT_NE(active_failure.find("main-thread only"), std::string::npos) << active_failure;
    EXPECT_NE(create_failure.find("main-thread only"), std::string::npos) << create_failure;
    // The checks must fire before anything is changed: the position is still the origin, not z =
    // 5, and the runner is still active.
    EXPECT_EQ(placement->position(), Vector3(0, 0, 0));
    EXPECT_TRUE(runner->activeSelf());
#endif
}

TEST_F(ContractsTest, OnlyPreparedRayQueriesMayRunInAJob) {
#ifdef NDEBUG
    GTEST_SKIP() << "the main-thread checks exist in debug builds only";
#else
    PhysicsWorld* physics = PhysicsWorld::current();
    ASSERT_NE(physics, nullptr);
    GameObject* floor = GameObject::Create("Floor");
    floor->AddComponent<BoxCollider>()->setSize({10, 1, 10});
    // Called on the main thread, after the collider is added and before the worker starts, so the
    // worker's query finds the floor already prepared.
    physics->PrepareQueries();
    std::string serial_failure, batched_failure;
    bool batched_hit = false;
    std::thread worker([&] {
        // The same ray is cast in two ways. Raycast stays bound to the main thread even after the
        // preparation, while QueryRaycast may run on the worker. The ray starts at y = 5 and
        // points down for 10 units, so it reaches the floor, which is 1 unit thick and lies at the
        // origin.
        serial_failure = FailureOf([&] {
            physics->Raycast({0, 5, 0}, {0, -1, 0}, 10, ~0, QueryTriggerInteraction::UseGlobal, nullptr);
        });
        batched_failure = FailureOf([&] {
            batched_hit = physics->QueryRaycast({0, 5, 0}, {0, -1, 0}, 10, ~0,
                                                QueryTriggerInteraction::UseGlobal, nullptr);
        });
    });
    worker.join();
    EXPECT_NE(serial_failure.find("main-thread only"), std::string::npos) << serial_failure;
    EXPECT_EQ(batched_failure, "");
    EXPECT_TRUE(batched_hit);
#endif
}

}  // namespace
