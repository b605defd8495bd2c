// Ray queries over a crowd of 500 capsules on a floor with walls: our serial Raycast, batched
// queries at several thread counts, and the library's own world rayTest for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <thread>

#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastCommand.h"
#include "platform/physics/Rigidbody.h"

namespace {

constexpr int kGroundMask = (1 << 10) | (1 << 14);  // Map and Wall
constexpr int kRays = 20000;

struct Course {
    std::unique_ptr<hd::Engine> engine = std::make_unique<hd::Engine>();
    std::vector<hd::Vector3> zombies;
    hd::NativeArray<hd::RaycastCommand> ground;  // one straight down below each zombie, repeated
    hd::NativeArray<hd::RaycastCommand> mixed;   // the steering probes: down-forward and level
    hd::NativeArray<hd::RaycastHit> hits;

    Course() {
        hd::RandomStream rng(3);
        auto box = [](hd::Vector3 p, hd::Vector3 size, int layer) {
            hd::GameObject* go = hd::GameObject::Create("Box");
            go->setLayer(layer);
            go->transform()->setPosition(p);
            go->AddComponent<hd::BoxCollider>()->setSize(size);
        };
        box({0, -0.5f, 100}, {20, 1, 220}, 10);
        for (int i = 0; i < 40; ++i) box({rng.Range(-8.0f, 8.0f), 1, rng.Range(10.0f, 200.0f)}, {3, 2, 0.5f}, 14);
        for (int i = 0; i < 500; ++i) {
            hd::GameObject* go = hd::GameObject::Create("Zombie");
            go->setLayer(24);
            go->transform()->setPosition({rng.Range(-9.0f, 9.0f), 0.9f, rng.Range(0.0f, 200.0f)});
            auto* c = go->AddComponent<hd::CapsuleCollider>();
            c->setRadius(0.35f);
            c->setHeight(1.8f);
            go->AddComponent<hd::Rigidbody>()->setConstraints(hd::RigidbodyConstraints::FreezeRotation);
        }
        for (int i = 0; i < 50; ++i) engine->physics().Step(0.02f);
        engine->world().ForEachComponent([&](hd::Component* c) {
            if (c->gameObject()->layer() == 24 && dynamic_cast<hd::Rigidbody*>(c)) zombies.push_back(c->transform()->position());
        });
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
    btDiscreteDynamicsWorld& world = c.engine->physics().impl().dynamics();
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

}  // namespace

BENCHMARK_MAIN();
