// The cost of one runner's physics step without the physics engine's own step: its step routine
// pass (the three action rays, the state rule, turning and the velocity it sets) and its
// physics-step hook (the body check, gimmick timers, the respawn check). Four runners run on a
// course; the world is not stepped, so each pass sees the same course.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "framework/routine/CoroutineManager.h"
#include "level/runner/Character.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"

namespace {

class BenchRunner final : public Character {
protected:
    bool IsMoved() override { return true; }
};

struct Course {
    static constexpr int kRunners = 4;
    std::unique_ptr<hd::Engine> engine = std::make_unique<hd::Engine>();
    std::vector<BenchRunner*> runners;

    // With `wall_ahead`, a wall stands 1.8 in front of every runner: all three rays hit it.
    explicit Course(bool wall_ahead) {
        Box("Floor", {0, -0.5f, 20}, {40, 1, 80}, 10);
        for (int i = 0; i < kRunners; ++i) {
            const hd::Vector3 at{static_cast<float>(i) * 4.0f - 6.0f, 0.0f, 0.0f};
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
            if (wall_ahead) Box("Wall", at + hd::Vector3{0, 1.5f, 0.4f + 1.8f + 0.5f}, {3, 3, 1}, 14);
        }
        for (BenchRunner* r : runners) {
            r->IngameStart();
            r->setMoveVec({0.3f, 0.0f, 1.0f});  // turning every step
        }
        engine->StepFrame();
    }
    void Pass() {
        NUK::CoroutineManager::instance()->FixedUpdate();
        for (BenchRunner* r : runners) r->FixedUpdate();
    }
    static void Box(const char* name, hd::Vector3 at, hd::Vector3 size, int layer) {
        hd::GameObject* go = hd::GameObject::Create(name);
        go->setLayer(layer);
        go->transform()->setPosition(at);
        go->AddComponent<hd::BoxCollider>()->setSize(size);
    }
};

void Run(benchmark::State& state, bool wall_ahead) {
    Course course(wall_ahead);
    for (auto _ : state) course.Pass();
    state.SetItemsProcessed(state.iterations() * Course::kRunners);
    state.counters["per_runner_step"] =
        benchmark::Counter(static_cast<double>(state.iterations() * Course::kRunners),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RunnerStepOpenCourse(benchmark::State& state) {
    Run(state, false);
}
void BM_RunnerStepWallAhead(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_RunnerStepOpenCourse);
BENCHMARK(BM_RunnerStepWallAhead);

}  // namespace

BENCHMARK_MAIN();
