// The cost of animating runner rigs per frame: one rig of 19 bones with two layers, both
// cross-fading (the dearest case), and 28 of them at once (four racers and 24 skin previews).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "CountingAllocator.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/io/Paths.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;

struct Rigs {
    hd::Engine engine;
    std::vector<hd::Animator*> animators;

    explicit Rigs(int count) {
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        auto loaded = hd::AnimationLibrary::Controller("anim/controllers/ExampleRunner.json");
        if (!loaded) return;
        // The shipped controller with cross-fades that never end, so every frame blends two states
        // on both layers.
        auto blending = std::make_shared<hd::AnimatorController>(*loaded.value());
        for (auto& layer : blending->layers)
            for (auto& t : layer.transitions) t.duration = 1e9f;
        auto rig = hd::LayoutLoader::Load("anim/rigs/ExampleRunner.json");
        if (!rig) return;
        for (int i = 0; i < count; ++i) {
            hd::GameObject* go = hd::Instantiate(*rig.root);
            auto* a = go->GetComponent<hd::Animator>();
            a->SetController(blending);
            a->SetTrigger("Run00");
            a->SetTrigger("Wave");
            a->Advance(kFrame);
            animators.push_back(a);
        }
    }
};

void RunFrames(benchmark::State& state, int count) {
    Rigs rigs(count);
    if (rigs.animators.size() != static_cast<size_t>(count) || !rigs.animators[0]->IsInTransition(0) ||
        !rigs.animators[0]->IsInTransition(1)) {
        state.SkipWithError("the example rig did not load or is not cross-fading");
        return;
    }
    const long before = g_allocations.load();
    for (auto _ : state)
        for (hd::Animator* a : rigs.animators) a->Advance(kFrame);
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["rigs"] = count;
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_OneRunnerRig(benchmark::State& state) {
    RunFrames(state, 1);
}
BENCHMARK(BM_OneRunnerRig)->Unit(benchmark::kMicrosecond);

void BM_RacersAndSkinPreviews(benchmark::State& state) {
    RunFrames(state, 28);
}
BENCHMARK(BM_RacersAndSkinPreviews)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
