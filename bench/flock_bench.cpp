// The decorative flock's step on the worker pool, at its shipped size and at larger ones.
#include <benchmark/benchmark.h>

#include "crowd/effect/BirdFlock.h"
#include "crowd/effect/FlyingBirds.h"

static void BM_FlockStep(benchmark::State& state) {
    hd::JobSystem& jobs = hd::JobSystem::Default();
    BirdFlock flock;
    flock.Init(static_cast<int>(state.range(0)), 1, {0, 10, 0}, {});
    for (auto _ : state) flock.Step(1.0f / 30.0f, {0, 10, 0}, jobs);
    state.counters["birds"] = static_cast<double>(state.range(0));
    state.counters["threads"] = jobs.threadCount();
}
BENCHMARK(BM_FlockStep)->Arg(FlyingBirds::kDefaultBirds)->Arg(256)->Arg(1024)->Unit(benchmark::kMicrosecond);

// The same on the calling thread alone.
static void BM_FlockStepOneThread(benchmark::State& state) {
    hd::JobSystem jobs(0);
    BirdFlock flock;
    flock.Init(static_cast<int>(state.range(0)), 1, {0, 10, 0}, {});
    for (auto _ : state) flock.Step(1.0f / 30.0f, {0, 10, 0}, jobs);
}
BENCHMARK(BM_FlockStepOneThread)->Arg(FlyingBirds::kDefaultBirds)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
