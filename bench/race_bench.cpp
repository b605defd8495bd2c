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

#include "crowd/zombie/ZombieManager.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/io/Paths.h"
#include "platform/jobs/WorkerThreads.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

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

std::shared_ptr<const AnimationVertexInfo> Clips() {
    auto info = std::make_shared<AnimationVertexInfo>();
    for (const char* n : {"Idle", "Walk", "Run_1", "Run_2", "Attack", "AttackCling", "Damage", "Fall", "Down",
                          "DownKeep", "Dam_StandUp"})
        info->motion.push_back({n, 0.0f, 0.1f, 1.0f, true});
    return info;
}

void Box(hd::Vector3 at, hd::Vector3 size, int layer) {
    hd::GameObject* go = hd::GameObject::Create("Box");
    go->setLayer(layer);
    go->transform()->setPosition(at);
    go->AddComponent<hd::BoxCollider>()->setSize(size);
}

void BM_Race(benchmark::State& state) {
    const int zombies = static_cast<int>(state.range(0));
    const int threads = state.range(1) == 0 ? hd::WorkerThreads::cores() : 1;
    hd::JobSystem pool(threads - 1);
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        auto engine = std::make_unique<hd::Engine>();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        auto settings = std::make_shared<GameSettings>(*GameSettings::LoadFile(GameSettings::DefaultPath()));
        settings->ZombieMax = zombies;
        GameConstant::SetSettings(settings);
        hd::Random::InitState(3);
        const float length = 220.0f * static_cast<float>(zombies) / 500.0f;
        Box({0, -0.5f, length * 0.5f - 10.0f}, {20, 1, length}, 10);
        hd::RandomStream rng(5);
        for (int i = 0; i < zombies / 12; ++i)
            Box({rng.Range(-8.0f, 8.0f), 1, rng.Range(10.0f, length - 20.0f)}, {3, 2, 0.5f}, 14);
        std::vector<ZombiePlacement> placements(static_cast<size_t>(zombies));
        for (ZombiePlacement& p : placements) {
            p.position = {rng.Range(-9.0f, 9.0f), 0.0f, rng.Range(5.0f, length - 20.0f)};
            p.rotation = hd::Quaternion::Euler(0, rng.Range(0.0f, 360.0f), 0);
            p.is_runner = rng.Range(0, 3);
            p.cling_power = rng.Range(0.05f, 0.5f);
        }
        auto* crowd = hd::GameObject::Create("ZombieManager")->AddComponent<ZombieManager>();
        crowd->SetJobSystem(&pool);
        crowd->Initialize(Clips());
        crowd->Setup(placements, hd::GameObject::Create("Stage")->transform());
        std::vector<Character*> runners;
        for (int i = 0; i < 4; ++i) {
            const hd::Vector3 at{-6.0f + 4.0f * static_cast<float>(i), 0.0f, -5.0f};
            hd::GameObject* go = hd::GameObject::Create("Runner");
            go->setLayer(20 + i);
            go->transform()->setPosition(at);
            auto* capsule = go->AddComponent<hd::CapsuleCollider>();
            capsule->setCenter({0, 1, 0});
            capsule->setRadius(0.4f);
            go->AddComponent<hd::Rigidbody>()->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
            auto* runner = go->AddComponent<BenchRunner>();
            runner->Setup(at, hd::Quaternion::identity(), 20 + i, "bench", false);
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
