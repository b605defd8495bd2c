// Ray queries over a crowd of 500 capsules on a floor with walls: our serial Raycast, batched
// queries at several thread counts, the library's own world rayTest for comparison, and the rays
// of one physics step as the race casts them (the crowd moving, the workers idle between steps).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <chrono>
#include <algorithm>
#include <vector>

#include "CrowdCourse.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/RaycastCommand.h"

namespace {

constexpr int kGroundMask = (1 << 10) | (1 << 14);  // Map and Wall
constexpr int kRays = 20000;
constexpr int kZombies = CrowdCourse::kZombies;
constexpr int kSteeringRays = 3 * 72;
// The fixed step is 20 ms; between steps the workers have nothing to do.
constexpr auto kIdleGap = std::chrono::milliseconds(20);
// Steps per run of a case with idle gaps (a fixed count: the gaps are not timed).
constexpr int kIdleSteps = 100;

struct Course {
    hd::RandomStream rng{3};
    CrowdCourse crowd{rng};
    std::vector<hd::Vector3> zombies;
    hd::NativeArray<hd::RaycastCommand> ground;  // one straight down below each zombie, repeated
    hd::NativeArray<hd::RaycastCommand> mixed;   // the steering probes: down-forward and level
    hd::NativeArray<hd::RaycastHit> hits;
    // One step's rays: a ground ray below each zombie, and three opponents' 36 steering
    // candidates with a ground probe and a straight probe each.
    hd::NativeArray<hd::RaycastCommand> step_ground, step_steering;
    hd::NativeArray<hd::RaycastHit> step_hits;
    int step = 0;

    Course() {
        for (hd::Rigidbody* body : crowd.zombies()) zombies.push_back(body->position());
        step_ground.Allocate(kZombies);
        step_steering.Allocate(kSteeringRays);
        step_hits.Allocate(kZombies);
        ground.Allocate(kRays);
        mixed.Allocate(kRays);
        hits.Allocate(kRays);
        for (int i = 0; i < kRays; ++i) {
            hd::RaycastCommand& g = ground[i];
            g.from = zombies[static_cast<size_t>(i) % zombies.size()] + hd::Vector3{0, 0.1f, 0};
            g.direction = hd::Vector3::down();
            g.distance = 100.0f;
            g.layerMask = kGroundMask;
            hd::RaycastCommand& m = mixed[i];
            const float angle = rng.Range(0.0f, 6.2831853f);
            const hd::Vector3 d{std::sin(angle), 0, std::cos(angle)};
            m.from = hd::Vector3{rng.Range(-8.0f, 8.0f), 0.15f, rng.Range(0.0f, 200.0f)};
            m.direction = i % 2 ? d : hd::Vector3{d.x * 0.7071f, -0.7071f, d.z * 0.7071f};
            m.distance = 100.0f;
            m.layerMask = hd::Physics::kDefaultRaycastLayers;
        }
    }
};

// One physics step of the race: every zombie walks on (a velocity change each), the world steps,
// and this step's rays start from where the zombies and opponents now are.
void NextStep(Course& c) {
    const int step = c.step++;
    c.crowd.Walk(step);
    for (int i = 0; i < kZombies; ++i) {
        hd::RaycastCommand& g = c.step_ground[i];
        g.from = c.crowd.zombies()[static_cast<size_t>(i)]->position() + hd::Vector3{0, 0.1f, 0};
        g.direction = hd::Vector3::down();
        g.distance = 100.0f;
        g.layerMask = kGroundMask;
    }
    for (int k = 0; k < kSteeringRays; ++k) {
        const int runner = k / 72, candidate = k % 36;
        const hd::Vector3 at{-6.0f + 6.0f * runner, 0.15f, 20.0f + 60.0f * runner + 0.1f * static_cast<float>(step % 100)};
        const float angle = 0.17453293f * static_cast<float>(candidate);
        const hd::Vector3 d{std::sin(angle), 0, std::cos(angle)};
        hd::RaycastCommand& r = c.step_steering[k];
        r.from = at;
        r.direction = (k % 72) < 36 ? hd::Vector3{d.x * 0.7071f, -0.7071f, d.z * 0.7071f} : d;
        r.distance = 100.0f;
        r.layerMask = hd::Physics::kDefaultRaycastLayers;
    }
}

Course& TheCourse() {
    static Course course;
    return course;
}

hd::NativeArray<hd::RaycastCommand>& Rays(Course& c, int64_t which) { return which == 0 ? c.ground : c.mixed; }

void BM_SerialRaycast(benchmark::State& state) {
    Course& c = TheCourse();
    const auto& rays = Rays(c, state.range(0));
    int i = 0;
    for (auto _ : state) {
        const hd::RaycastCommand& r = rays[i];
        hd::RaycastHit hit;
        benchmark::DoNotOptimize(hd::Physics::Raycast(r.from, r.direction, hit, r.distance, r.layerMask));
        i = (i + 1) % kRays;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "ground rays" : "steering rays");

}
BENCHMARK(BM_SerialRaycast)->Arg(0)->Arg(1);

// The library's own closest-hit ray test on the same world (no layer mask: it knows none of ours).
void BM_BulletRayTest(benchmark::State& state) {
    Course& c = TheCourse();
    const auto& rays = Rays(c, state.range(0));
    btDiscreteDynamicsWorld& world = c.crowd.physics().impl().dynamics();
    int i = 0;
    for (auto _ : state) {
        const hd::RaycastCommand& r = rays[i];
        const btVector3 from = hd::ToBt(r.from), to = hd::ToBt(r.from + r.direction.normalized() * r.distance);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        benchmark::DoNotOptimize(cb.m_collisionObject);
        i = (i + 1) % kRays;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) == 0 ? "ground rays" : "steering rays");
}
BENCHMARK(BM_BulletRayTest)->Arg(0)->Arg(1);

// kRays queries per iteration in batches of 20, on a pool of the given number of threads.
void BM_BatchedRaycast(benchmark::State& state) {
    Course& c = TheCourse();
    const int threads = static_cast<int>(state.range(1));
    hd::JobSystem pool(threads - 1);
    const auto& rays = Rays(c, state.range(0));
    for (auto _ : state) hd::RaycastCommand::ScheduleBatch(pool, rays, c.hits, 20).Complete();
    state.SetItemsProcessed(state.iterations() * kRays);
    state.SetLabel(std::string(state.range(0) == 0 ? "ground rays, " : "steering rays, ") + std::to_string(threads) +
                   " threads");
}

void BatchArgs(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int kind : {0, 1})
        for (int t : {1, 2, 4, 8, all})
            if (t <= all) b->Args({kind, t});
}
BENCHMARK(BM_BatchedRaycast)->Apply(BatchArgs)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Untimed: the world steps and the workers idle until the next step is due.
void StepThenIdle(benchmark::State& state, Course& c) {
    state.PauseTiming();
    NextStep(c);
    std::this_thread::sleep_for(kIdleGap);
    state.ResumeTiming();
}

// The world brings the query tree up to date at the end of a step that follows queries; for
// the cases below that time that upkeep, the crowd's objects are then marked as moved by code, so
// their next query refits the tree for all of them, as the step's end did.
void MarkCrowdMoved(Course& c) {
    for (hd::Rigidbody* body : c.crowd.zombies()) {
        hd::Transform* t = body->transform();
        t->setPosition(t->position());
    }
    hd::Physics::SyncTransforms();
}

// One step's rays on one thread, the query tree's upkeep for the moved crowd included.
void BM_StepRaysSerial(benchmark::State& state) {
    Course& c = TheCourse();
    hd::PhysicsWorld& world = c.crowd.physics();
    for (auto _ : state) {
        state.PauseTiming();
        NextStep(c);
        MarkCrowdMoved(c);
        state.ResumeTiming();
        world.PrepareQueries();
        for (int i = 0; i < kZombies; ++i) {
            const hd::RaycastCommand& r = c.step_ground[i];
            hd::RaycastHit hit;
            benchmark::DoNotOptimize(world.Raycast(r.from, r.direction, r.distance, r.layerMask, r.triggers, &hit));
        }
        for (int i = 0; i < kSteeringRays; ++i) {
            const hd::RaycastCommand& r = c.step_steering[i];
            hd::RaycastHit hit;
            benchmark::DoNotOptimize(world.Raycast(r.from, r.direction, r.distance, r.layerMask, r.triggers, &hit));
        }
    }
    state.SetItemsProcessed(state.iterations() * (kZombies + kSteeringRays));
    state.SetLabel("500 ground + 216 steering rays, tree upkeep included");
}
BENCHMARK(BM_StepRaysSerial)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// The query tree's upkeep after a step of the moving crowd (what the step's end does).
void BM_QueryTreeUpkeep(benchmark::State& state) {
    Course& c = TheCourse();
    for (auto _ : state) {
        state.PauseTiming();
        NextStep(c);
        MarkCrowdMoved(c);
        state.ResumeTiming();
        c.crowd.physics().PrepareQueries();
    }
    state.SetLabel("500 moving zombies, 41 static boxes");
}
BENCHMARK(BM_QueryTreeUpkeep)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One batch of a step as the race casts it, on a pool of the given number of threads: the
// workers sleep through the 20 ms since the last step, the step opens the pool's awake scope,
// brings the query tree up to date (the last step's end did it already) and runs the batch. With no lead the time
// runs from the scope's opening, so waking the workers counts in full; with a lead, the scope
// opens that many microseconds of the step's earlier main-thread work (the components' fixed
// updates, the crowd's snapshot) before the rays, untimed.
void BM_StepBatchAfterIdle(benchmark::State& state) {
    Course& c = TheCourse();
    const bool ground = state.range(0) == 0;
    const int threads = static_cast<int>(state.range(1));
    const auto lead = std::chrono::microseconds(state.range(2));
    hd::JobSystem pool(threads - 1);
    hd::PhysicsWorld& world = c.crowd.physics();
    const auto& rays = ground ? c.step_ground : c.step_steering;
    for (auto _ : state) {
        StepThenIdle(state, c);
        std::optional<hd::JobSystem::AwakeScope> awake;
        if (lead.count() > 0) {
            state.PauseTiming();
            awake.emplace(pool);
            for (const auto until = std::chrono::steady_clock::now() + lead; std::chrono::steady_clock::now() < until;) {
            }
            state.ResumeTiming();
        } else {
            awake.emplace(pool);
        }
        world.PrepareQueries();
        hd::RaycastCommand::ScheduleBatch(pool, rays, c.step_hits, ground ? 20 : 10).Complete();
    }
    state.SetItemsProcessed(state.iterations() * rays.Length());
    state.SetLabel(std::string(ground ? "500 ground rays by 20, " : "216 steering rays by 10, ") +
                   std::to_string(threads) + " threads, lead " + std::to_string(lead.count()) + " us");
}

void StepBatchArgs(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int lead : {0, 100})
        for (int kind : {0, 1})
            for (int t : {1, 2, 4, 8, all})
                if (t <= all) b->Args({kind, t, lead});
}

// The same as BM_StepBatchAfterIdle with a lead of 100 us, alternating step by step between the
// calling thread alone and a pool of the given number of threads, so the machine's drifting load
// weighs on both alike; reports each one's median time (one_us, pool_us) and their ratio, with the
// tree's upkeep, and the same for the batch alone after it (one_rays_us, pool_rays_us, rays_speedup).
void BM_StepBatchPaired(benchmark::State& state) {
    Course& c = TheCourse();
    const bool ground = state.range(0) == 0;
    const int threads = static_cast<int>(state.range(1));
    hd::JobSystem one(0), pool(threads - 1);
    hd::PhysicsWorld& world = c.crowd.physics();
    const auto& rays = ground ? c.step_ground : c.step_steering;
    std::vector<double> took[2], rays_only[2];
    int step = 0;
    for (auto _ : state) {
        StepThenIdle(state, c);
        hd::JobSystem& on = step % 2 ? pool : one;
        hd::JobSystem::AwakeScope awake(on);
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
             std::chrono::steady_clock::now() < until;) {
        }
        const auto start = std::chrono::steady_clock::now();
        world.PrepareQueries();
        const auto mid = std::chrono::steady_clock::now();
        hd::RaycastCommand::ScheduleBatch(on, rays, c.step_hits, ground ? 20 : 10).Complete();
        const auto end = std::chrono::steady_clock::now();
        rays_only[step % 2].push_back(std::chrono::duration<double, std::micro>(end - mid).count());
        took[step++ % 2].push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double one_us = median(took[0]), pool_us = median(took[1]);
    state.counters["one_us"] = one_us;
    state.counters["pool_us"] = pool_us;
    state.counters["speedup"] = one_us / pool_us;
    const double one_rays = median(rays_only[0]), pool_rays = median(rays_only[1]);
    state.counters["one_rays_us"] = one_rays;
    state.counters["pool_rays_us"] = pool_rays;
    state.counters["rays_speedup"] = one_rays / pool_rays;
    state.SetLabel(std::string(ground ? "500 ground rays by 20, 1 vs " : "216 steering rays by 10, 1 vs ") +
                   std::to_string(threads) + " threads, lead 100 us");
}

void PairedArgs(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int kind : {0, 1})
        for (int t : {2, 4, 8, all})
            if (t <= all) b->Args({kind, t});
}

// The step's whole sequence in one scope: ground rays, the crowd loop over 500 zombies (10 a
// chunk), the steering rays and the scoring loop, as in the race.
void BM_StepSequenceAfterIdle(benchmark::State& state) {
    Course& c = TheCourse();
    const int threads = static_cast<int>(state.range(0));
    hd::JobSystem pool(threads - 1);
    hd::PhysicsWorld& world = c.crowd.physics();
    hd::NativeArray<float> crowd_out(kZombies), score_out(kSteeringRays);
    hd::NativeArray<hd::RaycastHit> steering_hits(kSteeringRays);
    float* crowd = crowd_out.data();
    float* score = score_out.data();
    const hd::RaycastHit* ground_hits = c.step_hits.data();
    const hd::RaycastHit* steer_hits = steering_hits.data();
    for (auto _ : state) {
        StepThenIdle(state, c);
        hd::JobSystem::AwakeScope awake(pool);
        world.PrepareQueries();
        hd::JobHandle rays = hd::RaycastCommand::ScheduleBatch(pool, c.step_ground, c.step_hits, 20);
        // A stand-in for the zombie state machine: a few hundred nanoseconds per zombie.
        pool.Schedule(kZombies, 10, [crowd, ground_hits](int i) {
                float x = ground_hits[i].distance;
                for (int k = 0; k < 30; ++k) x = std::sin(x) * 1.0001f + 0.5f;
                crowd[i] = x;
            }, rays).Complete();
        hd::RaycastCommand::ScheduleBatch(pool, c.step_steering, steering_hits, 10).Complete();
        pool.Schedule(kSteeringRays, 10, [score, steer_hits](int i) { score[i] = 100.0f - steer_hits[i].distance; })
            .Complete();
    }
    state.SetItemsProcessed(state.iterations() * (kZombies + kSteeringRays));
    state.SetLabel(std::to_string(threads) + " threads");
}

void ThreadArgs(benchmark::internal::Benchmark* b) {
    const int all = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int t : {1, 2, 4, 8, all})
        if (t <= all) b->Arg(t);
}
BENCHMARK(BM_StepBatchAfterIdle)->Apply(StepBatchArgs)->Iterations(kIdleSteps)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBatchPaired)->Apply(PairedArgs)->Iterations(2 * kIdleSteps)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepSequenceAfterIdle)->Apply(ThreadArgs)->Iterations(kIdleSteps)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
