// One thought step of the three opponents over a course of a floor, walls and 500 zombies: the
// whole step, its probes (216 rays in one batch) and its scoring (gimmick search, 108 candidates,
// the choice), on the calling thread alone and on every thread; then the whole step as the race
// meets it, after the workers idled 20 ms and the crowd moved. A step must not allocate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "CountingAllocator.h"
#include "CrowdCourse.h"
#include "crowd/npc/NPCThoughtSystem.h"

namespace {

constexpr int kOpponents = 3;
constexpr int kGimmicks = 20;
constexpr int kRaysPerStep = kOpponents * NPCThoughtSystem::kProbesPerOpponent;
constexpr auto kIdleGap = std::chrono::milliseconds(20);
constexpr auto kLead = std::chrono::microseconds(100);
constexpr int kIdleSteps = 100;

// Reports three opponents running up the course and a scattering of gimmicks, a third taken.
class BenchCrew final : public NPCThoughtSource {
public:
    int step = 0;
    int ThoughtOpponentCount() const override { return kOpponents; }
    void FillThoughtSnapshot(NPCThoughtSnapshot& s) override {
        for (int k = 0; k < kOpponents; ++k) {
            NPCThoughtOpponent& o = s.opponent(k);
            const float sway = 0.4f * std::sin(0.07f * static_cast<float>(step + 40 * k));
            o.position = {-5.0f + 5.0f * static_cast<float>(k), 0.0f,
                          20.0f + 50.0f * static_cast<float>(k) + 0.1f * static_cast<float>(step % 200)};
            o.forward = {std::sin(sway), 0.0f, std::cos(sway)};
            o.nearest_zombie_direction = hd::Vector3{std::cos(sway), 0.0f, 1.0f}.normalized();
            o.state = eCharacterState::Moving;
            o.weights = {1.0f, 0.3f, 0.2f, -0.2f, 0.5f, -150.0f, -20.0f, -30.0f};
        }
        for (int g = 0; g < kGimmicks; ++g)
            s.AddGimmick({-8.0f + 0.8f * static_cast<float>(g), 0.5f, 10.0f * static_cast<float>(g)},
                         g % 3 != 0);
        s.goal_position = {0, 0, 210};
        s.player_position = {0, 0, 50.0f + 0.1f * static_cast<float>(step % 200)};
        s.player_present = true;
    }
    void TakeThoughts(const NPCThoughtSnapshot&) override {}
};

struct Course {
    hd::RandomStream rng{3};
    CrowdCourse crowd{rng};
    BenchCrew* crew = nullptr;
    NPCThoughtSystem* system = nullptr;
    int step = 0;

    Course() {
        // Crates on the course, which the straight probes count as obstacles.
        for (int i = 0; i < 20; ++i)
            CrowdCourse::AddBox({rng.Range(-8.0f, 8.0f), 0.5f, rng.Range(10.0f, 200.0f)}, {1, 1, 1}, 10);
        hd::GameObject* manager = hd::GameObject::Create("NPCManager");
        crew = manager->AddComponent<BenchCrew>();
        system = manager->AddComponent<NPCThoughtSystem>();
        system->Initialize(crew);
        crowd.physics().PrepareQueries();
    }

    // The next step's inputs, untimed: the opponents move up the course.
    void Fill() {
        crew->step = step++;
        NPCThoughtSnapshot& s = system->snapshot();
        s.ClearGimmicks();
        crew->FillThoughtSnapshot(s);
    }
};

Course& TheCourse() {
    static Course course;
    return course;
}

int AllThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::string Threads(int threads) {
    return std::to_string(threads) + (threads == 1 ? " thread" : " threads");
}

enum class eMeasured { Whole, Probes, Scoring };

// Back to back inside the pool's awake scope, as the race's steps keep it.
void Run(benchmark::State& state, eMeasured part) {
    Course& c = TheCourse();
    const int threads = static_cast<int>(state.range(0));
    hd::JobSystem pool(threads - 1);
    hd::JobSystem::AwakeScope awake(pool);
    c.Fill();
    c.system->Think(pool);  // the loop sites' first runs
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.Fill();
        if (part == eMeasured::Scoring) c.system->CastProbes(pool);
        const long before = g_allocations.load();
        state.ResumeTiming();
        switch (part) {
            case eMeasured::Whole:
                c.system->Think(pool);
                break;
            case eMeasured::Probes:
                c.system->CastProbes(pool);
                break;
            case eMeasured::Scoring:
                c.system->Score(pool);
                break;
        }
        allocations += g_allocations.load() - before;
    }
    if (part == eMeasured::Probes)
        state.counters["ns_per_ray"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kRaysPerStep,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_step"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (allocations != 0) state.SkipWithError("a thought step allocated");
    state.SetLabel(Threads(threads));
}

void BM_ThoughtStep(benchmark::State& state) {
    Run(state, eMeasured::Whole);
}
void BM_ThoughtProbes(benchmark::State& state) {
    Run(state, eMeasured::Probes);
}
void BM_ThoughtScoring(benchmark::State& state) {
    Run(state, eMeasured::Scoring);
}

// As the race meets it, in parts: the workers idled through 20 ms (kind 1: the caches went cold
// too), the crowd moved (kind 2: the query tree's refit falls to the probes), or both (kind 3);
// the step's awake scope opened 100 us of main-thread work ahead.
void BM_ThoughtStepAfterIdle(benchmark::State& state) {
    Course& c = TheCourse();
    const int threads = static_cast<int>(state.range(0));
    const bool idle = state.range(1) & 1, crowd = state.range(1) & 2;
    hd::JobSystem pool(threads - 1);
    for (auto _ : state) {
        state.PauseTiming();
        if (crowd) c.crowd.Walk(c.step);
        c.Fill();
        if (idle) std::this_thread::sleep_for(kIdleGap);
        std::optional<hd::JobSystem::AwakeScope> awake(pool);
        for (const auto until = std::chrono::steady_clock::now() + kLead;
             std::chrono::steady_clock::now() < until;) {
        }
        state.ResumeTiming();
        c.system->Think(pool);
    }
    state.SetLabel(Threads(threads) + (idle ? ", 20 ms idle" : "") + (crowd ? ", crowd moved" : "") +
                   ", lead 100 us");
}

void IdleArgs(benchmark::internal::Benchmark* b) {
    for (int kind : {1, 2, 3}) {
        b->Args({1, kind});
        if (AllThreads() > 1) b->Args({AllThreads(), kind});
    }
}

void ThreadArgs(benchmark::internal::Benchmark* b) {
    b->Arg(1);
    if (AllThreads() > 1) b->Arg(AllThreads());
}

}  // namespace

BENCHMARK(BM_ThoughtStep)->Apply(ThreadArgs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThoughtProbes)->Apply(ThreadArgs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThoughtScoring)->Apply(ThreadArgs)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ThoughtStepAfterIdle)
    ->Apply(IdleArgs)
    ->Iterations(kIdleSteps)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
