// World step time for a crowd of upright capsules on a box floor, the zombie crowd's shape: spread
// out and pushed about (no two touch), at rest, and packed while it converges on one point as a
// crowd chasing a runner does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

struct Crowd {
    std::unique_ptr<hd::Engine> engine = std::make_unique<hd::Engine>();
    std::vector<hd::Rigidbody*> bodies;

    explicit Crowd(int count) {
        hd::GameObject* floor = hd::GameObject::Create("Floor");
        floor->setLayer(10);
        floor->transform()->setPosition({0, -0.5f, 0});
        floor->AddComponent<hd::BoxCollider>()->setSize({400, 1, 400});
        const int side = static_cast<int>(std::ceil(std::sqrt(count)));
        for (int i = 0; i < count; ++i) {
            hd::GameObject* go = hd::GameObject::Create("Zombie");
            go->setLayer(24);
            go->transform()->setPosition(
                {(i % side) * 1.2f - side * 0.6f, 0.9f, (i / side) * 1.2f - side * 0.6f});
            auto* capsule = go->AddComponent<hd::CapsuleCollider>();
            capsule->setRadius(0.35f);
            capsule->setHeight(1.8f);
            auto* rb = go->AddComponent<hd::Rigidbody>();
            rb->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
            rb->setDrag(2.0f);
            bodies.push_back(rb);
        }
        for (int i = 0; i < 25; ++i) Push(i), engine->physics().Step(0.02f);
    }
    // Every body heads for the origin at walking pace: the crowd packs into a touching heap.
    void Converge() {
        for (hd::Rigidbody* rb : bodies) {
            hd::Vector3 to = -rb->position();
            to.y = 0;
            const float d = to.magnitude();
            const hd::Vector3 want = d > 1e-3f ? to * (2.0f / d) : hd::Vector3::zero();
            hd::Vector3 change = want - rb->velocity();
            change.y = 0;
            rb->AddForce(change * 0.2f, hd::ForceMode::VelocityChange);
        }
    }
    // Share of the capsules with a neighbour within touching distance (radius 0.35 each).
    double TouchingShare() const {
        int touching = 0;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const hd::Vector3 p = bodies[i]->position();
            for (size_t j = 0; j < bodies.size(); ++j) {
                if (i == j) continue;
                hd::Vector3 d = bodies[j]->position() - p;
                d.y = 0;
                if (d.sqrMagnitude() < 0.72f * 0.72f) {
                    ++touching;
                    break;
                }
            }
        }
        return bodies.empty() ? 0.0 : static_cast<double>(touching) / static_cast<double>(bodies.size());
    }
    // What the crowd step does every step: a small velocity change on each body, so none sleeps.
    void Push(int step) {
        for (size_t i = 0; i < bodies.size(); ++i) {
            const float a = 0.1f * static_cast<float>(step) + static_cast<float>(i);
            bodies[i]->AddForce({0.2f * std::sin(a), 0, 0.2f * std::cos(a)}, hd::ForceMode::VelocityChange);
        }
    }
};

void BM_StepCapsules(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Push(step++);
        state.ResumeTiming();
        crowd.engine->physics().Step(0.02f);
    }
}
BENCHMARK(BM_StepCapsules)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);
// (Spread out on a 1.2 grid: the capsules never touch; the packed case below is the race's.)

// The same crowd once it has come to rest and fallen asleep.
void BM_StepCapsulesResting(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (int i = 0; i < 200; ++i) crowd.engine->physics().Step(0.02f);
    for (auto _ : state) crowd.engine->physics().Step(0.02f);
}
BENCHMARK(BM_StepCapsulesResting)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

// The crowd packed around one point and still pushing in: every capsule touches its neighbours.
void BM_StepCapsulesPacked(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    // Long enough for the farthest corner to walk in at 2 units a second.
    const int side = static_cast<int>(std::ceil(std::sqrt(state.range(0))));
    for (int i = 0; i < 300 + 40 * side; ++i) crowd.Converge(), crowd.engine->physics().Step(0.02f);
    for (auto _ : state) {
        state.PauseTiming();
        crowd.Converge();
        state.ResumeTiming();
        crowd.engine->physics().Step(0.02f);
    }
    state.counters["touching"] = crowd.TouchingShare();
}
BENCHMARK(BM_StepCapsulesPacked)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
