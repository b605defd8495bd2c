// The zombie crowd's physics step without the physics engine's own step: snapshots, the batched
// ground rays, the zombie and runner loops, the attacker lottery, the results applied to the
// bodies and the reports to the runners. 500 and 5,000 zombies on a course of the same density,
// four runners sweeping through them along +z; on one thread and on all. The world steps between
// crowd steps (untimed), so the crowd chases, clings, piles and falls as in a race; the query
// tree's upkeep for the moved bodies is part of the world's step (it ends with it). Counters: the
// wall-clock and the calling thread's CPU time a zombie, and heap allocations a crowd step.
//
//   crowd_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

#include "CountingAllocator.h"
#include "ZombieRaceCourse.h"
#include "platform/app/Engine.h"
#include "platform/jobs/WorkerThreads.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

constexpr int kRunners = 4;
constexpr float kStep = 0.02f;
constexpr float kRunnerSpeed = 5.0f;

struct Race {
    std::unique_ptr<hd::Engine> engine = std::make_unique<hd::Engine>();
    ZombieManager* crowd = nullptr;
    std::vector<hd::Rigidbody*> runners;

    explicit Race(int zombies) {
        ZombieRaceCourse course{.zombies = zombies, .game_seed = 7, .course_seed = 11, .varied_actions = true};
        course.Build(nullptr);
        crowd = course.crowd;
        std::vector<Character*> targets;
        for (int i = 0; i < kRunners; ++i) {
            // Spread along the course; dynamic bodies the benchmark moves on.
            const hd::Vector3 at{-6.0f + 4.0f * static_cast<float>(i), 0.0f, -5.0f + course.length * i / kRunners};
            auto* runner = ZombieRaceCourse::AddRunner<Character>(i, at);
            targets.push_back(runner);
            runners.push_back(runner->GetComponent<hd::Rigidbody>());
        }
        crowd->StartIngame(targets);
        engine->physics().Step(kStep);
    }
    // The runners move on and the world steps: the part of a physics step that is not the crowd's.
    void World() {
        for (hd::Rigidbody* r : runners)
            r->MovePosition(r->position() + hd::Vector3{0, 0, kRunnerSpeed * kStep});
        engine->physics().Step(kStep);
    }
};

// CPU time of the calling thread: on a loaded machine it leaves out the time the thread waited
// for a core, which the wall clock counts.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_CrowdStep(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    const int threads = state.range(1) == 0 ? hd::WorkerThreads::cores() : 1;
    hd::JobSystem pool(threads - 1);
    Race race(zombies);
    double seconds = 0.0, cpu_seconds = 0.0;
    // From the second step on: the first builds the query tree and sizes its buffers.
    long step_allocations = 0;
    bool first = true;
    const hd::PhysicsWorld& world = race.engine->physics();
    const int builds = world.queryTreeBuilds();
    for (auto _ : state) {
        // As the engine does for a physics step with loops: the workers poll through it.
        hd::JobSystem::AwakeScope awake(pool);
        const long allocations = g_allocations.load();
        const double cpu_start = ThreadSeconds();
        const auto start = std::chrono::steady_clock::now();
        race.crowd->Step(pool);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu_seconds += ThreadSeconds() - cpu_start;
        if (!std::exchange(first, false)) step_allocations += g_allocations.load() - allocations;
        state.SetIterationTime(s);
        seconds += s;
        race.World();
    }
    const double per_zombie = 1e9 / static_cast<double>(state.iterations() * zombies);
    state.counters["threads"] = threads;
    state.counters["ns_per_zombie"] = seconds * per_zombie;
    // On one thread, what the step itself costs a zombie whatever the load.
    state.counters["cpu_ns_per_zombie"] = cpu_seconds * per_zombie;
    state.counters["tree_builds"] = world.queryTreeBuilds() - builds;  // in 300 steps: rebuilds, not refits
    state.counters["step_allocs"] = static_cast<double>(step_allocations);  // in all steps but the first
}

}  // namespace

// 300 steps: six seconds of race, the crowd closing on the runners as they pass.
BENCHMARK(BM_CrowdStep)
    ->ArgsProduct({{500, 5000}, {1, 0}})
    ->ArgNames({"zombies", "one_thread"})
    ->UseManualTime()
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
