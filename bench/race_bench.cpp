// A whole headless race as the engine runs it, frame after frame: four runners dashing through a
// crowd on a course of walls 220 long (500 zombies) or 2,200 long (5,000 zombies, a stress stage
// of the same density), the crowd step and the world's step every physics step, the animation
// clock every frame. Reports simulated seconds per wall-clock second, on one thread and on all.
// The opponents' thinking is not part of it.
//
//   race_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "ZombieRaceCourse.h"
#include "platform/app/Engine.h"
#include "platform/jobs/WorkerThreads.h"

namespace {

constexpr double kRaceSeconds = 10.0;

// Runs forward all race long, veering now and then, and shakes zombies off every few steps.
class BenchRunner final : public Character {
public:
    int steps = 0;

protected:
    bool IsMoved() override {
        ++steps;
        setMoveVec({0.4f * static_cast<float>((steps / 50) % 3 - 1), 0.0f, 1.0f});
        return true;
    }
    void UpdateDetach() override { _is_detach_action = steps % 6 == 0; }
};

void BM_Race(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    const int threads = state.range(1) == 0 ? hd::WorkerThreads::cores() : 1;
    hd::JobSystem pool(threads - 1);
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        auto engine = std::make_unique<hd::Engine>();
        ZombieRaceCourse course{.zombies = zombies, .game_seed = 3, .course_seed = 5, .first_z = 5.0f};
        course.Build(&pool);
        ZombieManager* crowd = course.crowd;
        std::vector<Character*> runners;
        for (int i = 0; i < 4; ++i) {
            auto* runner = ZombieRaceCourse::AddRunner<BenchRunner>(i, {-6.0f + 4.0f * static_cast<float>(i), 0.0f, -5.0f});
            runner->GetComponent<hd::Rigidbody>()->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
            runners.push_back(runner);
        }
        engine->StepFrame();
        for (Character* r : runners) r->IngameStart();
        crowd->StartIngame(runners);
        const auto start = std::chrono::steady_clock::now();
        engine->Simulate(kRaceSeconds);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += kRaceSeconds;
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["threads"] = threads;
    state.counters["x_real_time"] = simulated / wall;
}

}  // namespace

BENCHMARK(BM_Race)
    ->ArgsProduct({{500, 5000}, {1, 0}})
    ->ArgNames({"zombies", "one_thread"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
