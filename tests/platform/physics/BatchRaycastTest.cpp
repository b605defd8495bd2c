/*
 * Holds batched raycasts to the results of single Physics::Raycast calls and checks how batches
 * fit in with other jobs and with changes to the world. Commands and results sit in parallel
 * arrays, so result i belongs to ray i, and the arrays have to outlive the job until Complete
 * returns. The remaining tests chain a batch behind the job that writes its rays, change the world
 * while a batch may be running, and take colliders out without a rebuild of the query tree.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "PhysicsFixture.h"
#include "platform/core/Random.h"
#include "platform/physics/RaycastCommand.h"

using namespace hd;

namespace {

// Colliders are compared by identity and floats by their bits, so even a last-digit difference
// between the two ways of casting counts as a mismatch.
bool SameHit(const RaycastHit& a, const RaycastHit& b) {
    return a.collider == b.collider && a.layer == b.layer && std::memcmp(&a.distance, &b.distance, sizeof(float)) == 0 &&
           std::memcmp(&a.point, &b.point, sizeof(Vector3)) == 0 && std::memcmp(&a.normal, &b.normal, sizeof(Vector3)) == 0;
}

class BatchRaycastTest : public PhysicsFixture {
protected:
    // A cluttered course: a floor, static crates and walls, falling bodies, a few triggers.
    void BuildClutter() {
        CreateFloor();
        // The fixed seed gives the same course on each run, so a failure can be repeated.
        RandomStream rng(99);
        for (int i = 0; i < 300; ++i) {
            const Vector3 p{rng.Range(-40.0f, 40.0f), rng.Range(0.0f, 6.0f), rng.Range(-40.0f, 40.0f)};
            const int layer = rng.Range(9, 25);
            GameObject* go;
            // The kinds take turns, which makes 75 of each among the 300.
            switch (i % 4) {
                case 0: go = CreateBox("Box", p, {rng.Range(0.2f, 3.0f), rng.Range(0.2f, 3.0f), rng.Range(0.2f, 3.0f)}, layer); break;
                case 1: go = CreateSphere("Sphere", p, rng.Range(0.2f, 1.5f), layer); break;
                case 2: go = CreateCapsule("Capsule", p, layer); break;
                default: go = CreateTrigger("Zone", p, {2, 2, 2}, layer); break;
            }
            go->transform()->setRotation(Quaternion::Euler(rng.Range(0.0f, 90.0f), rng.Range(0.0f, 360.0f), 0));
        }
        Simulate(0.5);  // bodies fall and settle part way, so both broadphase trees are populated
    }
    static RaycastCommand RandomRay(RandomStream& rng) {
        RaycastCommand c;
        c.from = {rng.Range(-45.0f, 45.0f), rng.Range(-1.0f, 8.0f), rng.Range(-45.0f, 45.0f)};
        // The y range leans downward, so that many rays meet the floor or the objects on it. The
        // direction is passed on without being normalized.
        c.direction = {rng.Range(-1.0f, 1.0f), rng.Range(-1.0f, 0.5f), rng.Range(-1.0f, 1.0f)};
        // About one ray in five has no length limit.
        c.distance = rng.Range(0.0f, 1.0f) < 0.2f ? Mathf::Infinity : rng.Range(1.0f, 60.0f);
        // Some rays get random layer bits, so that the filter rejects part of what lies in their
        // path.
        c.layerMask = rng.Range(0, 4) == 0 ? static_cast<int>(rng.Range(0, 1 << 30)) : Physics::kDefaultRaycastLayers;
        c.triggers = static_cast<QueryTriggerInteraction>(rng.Range(0, 3));
        return c;
    }
};

}  // namespace

TEST_F(BatchRaycastTest, BatchedAndSerialRaysGiveIdenticalHits) {
    BuildClutter();
    constexpr int kRays = 5000;
    NativeArray<RaycastCommand> commands(kRays);
    RandomStream rng(5);
    for (int i = 0; i < kRays; ++i) commands[i] = RandomRay(rng);

    // A ray that misses leaves its slot as filled.
    RaycastHit empty;
    // Both result arrays are filled with this value, so the slots of missed rays compare equal as
    // long as neither way of casting writes to them.
    empty.distance = 50.0f;
    std::vector<RaycastHit> serial(kRays, empty);
    int hits = 0;
    for (int i = 0; i < kRays; ++i) {
        const RaycastCommand& c = commands[i];
        hits += Physics::Raycast(c.from, c.direction, serial[static_cast<size_t>(i)], c.distance, c.layerMask, c.triggers);
    }
    // Guards the comparison against being empty of meaning: more than 1250 rays must hit, and at
    // least one must miss.
    ASSERT_GT(hits, kRays / 4);
    ASSERT_LT(hits, kRays);

    // A pool of 0 workers checks that a batch also finishes without helper threads.
    for (int workers : {0, 3, 7}) {
        JobSystem pool(workers);
        // 333 does not divide 5000: fifteen full batches cover 4995 rays and the last one holds 5.
        for (int batch : {1, 10, 333}) {
            NativeArray<RaycastHit> results(kRays);
            for (int i = 0; i < kRays; ++i) results[i] = empty;
            RaycastCommand::ScheduleBatch(pool, commands, results, batch).Complete();
            int differing = 0;
            for (int i = 0; i < kRays; ++i) differing += !SameHit(results[i], serial[static_cast<size_t>(i)]);
            EXPECT_EQ(differing, 0) << workers << " workers, batch " << batch;
        }
    }
}

TEST_F(BatchRaycastTest, BatchWaitsForItsDependency) {
    CreateFloor();
    // No step has run since the floor was created, so its transform is handed to the physics world
    // here, before the rays are cast.
    Physics::SyncTransforms();
    constexpr int kRays = 512;
    NativeArray<RaycastCommand> commands(kRays);
    NativeArray<RaycastHit> results(kRays);
    JobSystem& pool = JobSystem::Default();
    // The first job writes the rays the second one casts: straight down from a grid.
    RaycastCommand* out = commands.data();
    // The job captures a raw pointer by value, so the commands array must stay alive and in place
    // until the chain is completed below.
    JobHandle fill = pool.Schedule(kRays, 16, [out](int i) {
        // The grid is 32 wide and 16 deep: ray 33 starts at x = -15, z = -7.
        out[i].from = {static_cast<float>(i % 32) - 16.0f, 20.0f, static_cast<float>(i / 32) - 8.0f};
        out[i].direction = Vector3::down();
        out[i].distance = 100.0f;
        out[i].layerMask = 1 << kFloorLayer;
        out[i].maxHits = 1;
        out[i].triggers = QueryTriggerInteraction::Ignore;
    });
    // Passing fill as the dependency keeps rays from being cast out of half-written commands.
    // Completing the second job is enough, since it can't end before the first.
    RaycastCommand::ScheduleBatch(commands, results, 20, fill).Complete();
    for (int i = 0; i < kRays; ++i) {
        ASSERT_NE(results[i].collider, nullptr) << i;
        EXPECT_EQ(results[i].layer, kFloorLayer);
        EXPECT_FLOAT_EQ(results[i].distance, 20.0f);
    }
}

TEST_F(BatchRaycastTest, WorldWaitsForARunningBatchBeforeItChanges) {
    BuildClutter();
    constexpr int kRays = 4000;
    NativeArray<RaycastCommand> commands(kRays);
    RandomStream rng(11);
    for (int i = 0; i < kRays; ++i) commands[i] = RandomRay(rng);
    std::vector<RaycastHit> before(kRays);
    for (int i = 0; i < kRays; ++i) {
        const RaycastCommand& c = commands[i];
        Physics::Raycast(c.from, c.direction, before[static_cast<size_t>(i)], c.distance, c.layerMask, c.triggers);
    }
    NativeArray<RaycastHit> results(kRays);
    // The batch is deliberately not completed here, so it may still be running when the world
    // changes.
    JobHandle batch = RaycastCommand::ScheduleBatch(commands, results, 10);
    // Taking the floor away must wait for the batch: it still sees the floor.
    GameObject::Find("Floor")->SetActive(false);
    // This has to be asked before Complete, which would itself make the answer true.
    EXPECT_TRUE(batch.IsCompleted());
    batch.Complete();
    for (int i = 0; i < kRays; ++i) ASSERT_TRUE(SameHit(results[i], before[static_cast<size_t>(i)])) << i;
    RaycastHit hit;
    // Objects are placed within 40 of the centre on each axis, so the floor is what this ray would
    // have met.
    EXPECT_FALSE(Physics::Raycast({70, 10, 70}, Vector3::down(), hit, 100.0f));  // beyond the clutter
}

TEST_F(BatchRaycastTest, CollidersLeavingCostTheTreeNoRebuildAndAreNeverHit) {
    // A crowd standing on a floor; the ray above each member hits it until it leaves the world.
    CreateFloor();
    std::vector<GameObject*> crowd;
    // Members stand 2 apart in six rows of ten: number 23 is at x = 6, z = 4.
    for (int i = 0; i < 60; ++i) crowd.push_back(CreateCapsule("Capsule", {static_cast<float>(i % 10) * 2.0f, 1.0f, static_cast<float>(i / 10) * 2.0f}, 24));
    NativeArray<RaycastCommand> commands(60);
    NativeArray<RaycastHit> results(60);
    // Casts one ray per member from 5 above its current position. Results are cleared first, so
    // that a hit from an earlier round can't pass for a new one.
    auto cast = [&] {
        for (int i = 0; i < 60; ++i) {
            commands[i].from = crowd[static_cast<size_t>(i)]->transform()->position() + Vector3{0, 5, 0};
            commands[i].direction = Vector3::down();
            commands[i].distance = 20.0f;
            results[i] = RaycastHit{};
        }
        RaycastCommand::ScheduleBatch(commands, results, 8).Complete();
    };
    Simulate(0.1);
    cast();
    // The count is taken after the first step and cast, so that building the tree for the crowd is
    // not held against the departures.
    const int builds = physics().queryTreeBuilds();
    for (int round = 0; round < 6; ++round) {
        // One leaves with its object, one by its collider, between steps.
        crowd[static_cast<size_t>(round * 10)]->SetActive(false);
        // Round r takes members 10r and 10r + 1, so round 2 removes 20 and 21.
        crowd[static_cast<size_t>(round * 10 + 1)]->GetComponent<Collider>()->setEnabled(false);
        Simulate(0.02);
        cast();
        for (int i = 0; i < 60; ++i) {
            // Members gone so far are those in the first two columns of rows 0 to round. After
            // round 2, member 21 is gone and member 31 still stands.
            const bool gone = i % 10 < 2 && i / 10 <= round;
            // A departed member's ray must go on to hit the floor, so each ray has a collider,
            // which the next check also needs to dereference.
            ASSERT_NE(results[i].collider, nullptr) << i;
            EXPECT_EQ(results[i].collider->gameObject() == crowd[static_cast<size_t>(i)], !gone) << "round " << round << ", " << i;
        }
    }
    EXPECT_EQ(physics().queryTreeBuilds(), builds);
}
