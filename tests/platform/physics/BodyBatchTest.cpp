// Many bodies read and moved in one batch: the same bits as each body's own calls, and handles
// that go stale when their body leaves the world.
#include "platform/physics/BodyBatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "PhysicsFixture.h"

using namespace hd;

namespace {

class BodyBatchTest : public PhysicsFixture {
protected:
    // The pointers do not own the bodies, which belong to their game objects.
    struct Bodies {
        Rigidbody* pushed;
        Rigidbody* moved;  // kinematic, moved to a point
        Rigidbody* idle;   // a zero push: only turned
    };
    Bodies Create() {
        CreateFloor();
        Bodies b{};
        // With a radius of 0.5 and the centre at 0.5, the sphere's lowest point is at y = 0.
        b.pushed = CreateSphere("Pushed", {0, 0.5f, 0}, 0.5f)->GetComponent<Rigidbody>();
        b.moved = CreateSphere("Moved", {3, 0.5f, 0}, 0.5f)->GetComponent<Rigidbody>();
        b.moved->setIsKinematic(true);
        b.idle = CreateSphere("Idle", {-3, 0.5f, 0}, 0.5f)->GetComponent<Rigidbody>();
        // Frozen rotation keeps contacts from spinning this body, so its turning comes from the
        // rotation moves alone.
        b.idle->setConstraints(RigidbodyConstraints::FreezeRotation);
        Step();
        return b;
    }
    // Poses and velocities after ten steps of pushes, moves and turns, by the bodies' calls or a batch.
    std::vector<float> Run(bool batched) {
        const Bodies b = Create();
        std::vector<float> out;
        // Inputs change with the step, so a batch that applied an earlier step's values would
        // show. Step 0 pushes along z only with no turn; step 9 pushes 2.7 along x and turns to 63
        // degrees.
        for (int step = 0; step < 10; ++step) {
            const float s = static_cast<float>(step);
            const Vector3 push{0.3f * s, 0.0f, -0.17f}, to{3.0f, 0.5f, 0.11f * s};
            const Quaternion turn = Quaternion::Euler(0, 7.0f * s, 0);
            if (batched) {
                // Handles are taken afresh in each step, and the entries are in the same order as
                // the single calls in the other branch.
                const std::array<BodyMove, 3> moves{{
                    {BodyBatch::HandleOf(*b.pushed), BodyMove::eKind::Push, push, turn},
                    {BodyBatch::HandleOf(*b.moved), BodyMove::eKind::MoveTo, to, turn},
                    {BodyBatch::HandleOf(*b.idle), BodyMove::eKind::Push, Vector3::zero(), turn},
                }};
                BodyBatch::ApplyMoves(moves);
            } else {
                // A Push entry has to equal this pair: a velocity change that ignores mass, plus a
                // rotation move.
                b.pushed->AddForce(push, ForceMode::VelocityChange);
                b.pushed->MoveRotation(turn);
                b.moved->MovePosition(to);
                b.moved->MoveRotation(turn);
                // The batch gives this body a zero push; here there is no AddForce at all, so the
                // zero push must have no effect of its own.
                b.idle->MoveRotation(turn);
            }
            Step();
            for (const Rigidbody* rb : {b.pushed, b.moved, b.idle}) {
                const Vector3 p = rb->position(), v = rb->velocity();
                const Quaternion q = rb->rotation();
                // Each body adds 10 floats, so a step adds 30 and the whole run 300.
                out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z});
            }
        }
        return out;
    }
};

TEST_F(BodyBatchTest, ABatchMovesBodiesAsTheirOwnCallsDoBitForBit) {
    const std::vector<float> single = Run(false);
    // The fixture is restarted by hand so that the second run begins in a new world, not among the
    // first run's bodies. The calls still pair up with the ones the test framework makes around
    // the test.
    TearDown();
    SetUp();
    const std::vector<float> batched = Run(true);
    ASSERT_EQ(single.size(), batched.size());
    EXPECT_EQ(std::memcmp(single.data(), batched.data(), single.size() * sizeof(float)), 0);
    // The last 30 floats are the final step's, and the first of them is the pushed body's x.
    // Without this check, two runs in which nothing moved would pass as equal.
    EXPECT_GT(single[single.size() - 30], 0.5f) << "the pushes moved the body";
}

TEST_F(BodyBatchTest, PosesAreReadWhereTheBodiesAreAndStaleHandlesAreSkipped) {
    const Bodies b = Create();
    const std::array<BodyHandle, 3> handles{BodyBatch::HandleOf(*b.pushed), BodyBatch::HandleOf(*b.moved),
                                            BodyBatch::HandleOf(*b.idle)};
    std::array<BodyPose, 3> poses{};
    std::array<bool, 3> found{};
    // The return value counts the bodies found, while the found array tells which ones they are.
    EXPECT_EQ(BodyBatch::ReadPoses(handles, poses, found), 3);
    const Rigidbody* bodies[] = {b.pushed, b.moved, b.idle};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(found[i]);
        EXPECT_EQ(poses[i].position, bodies[i]->position());
        EXPECT_EQ(poses[i].rotation, bodies[i]->rotation());
    }

    // The pushed body leaves the world; a new body may take its slot, not its handle.
    b.pushed->gameObject()->SetActive(false);
    // Asking for the handle of a body outside the world gives one with the slot kNone.
    EXPECT_EQ(BodyBatch::HandleOf(*b.pushed).slot, BodyHandle::kNone);
    Rigidbody* newcomer = CreateSphere("Newcomer", {0, 4, 0}, 0.5f)->GetComponent<Rigidbody>();
    // The pose read earlier is cleared, so that a write through the stale handle would be noticed.
    poses[0] = {};
    EXPECT_EQ(BodyBatch::ReadPoses(handles, poses, found), 2);
    EXPECT_FALSE(found[0]);
    EXPECT_EQ(poses[0].position, Vector3::zero()) << "a stale handle's pose is left as it was";
    // The handle was taken before the body left, so its slot may by now belong to the newcomer.
    // The target is far from both bodies, which makes a misdirected move plain to see.
    const BodyMove stale{handles[0], BodyMove::eKind::MoveTo, {9, 9, 9}, Quaternion::identity()};
    BodyBatch::ApplyMoves({&stale, 1});
    Step();
    EXPECT_LT(newcomer->position().y, 4.0f) << "the newcomer falls; the stale move did not reach it";
    EXPECT_NE(newcomer->position(), (Vector3{9, 9, 9}));

    // Back in the world: a new handle, found again.
    b.pushed->gameObject()->SetActive(true);
    // The handle is asked for again after the return, since the one in handles[0] was taken for
    // the body's earlier stay in the world.
    const BodyHandle again = BodyBatch::HandleOf(*b.pushed);
    std::array<bool, 1> found_again{};
    std::array<BodyPose, 1> pose_again{};
    EXPECT_EQ(BodyBatch::ReadPoses({&again, 1}, pose_again, found_again), 1);
    EXPECT_EQ(pose_again[0].position, b.pushed->position());
}

}  // namespace
