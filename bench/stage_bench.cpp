// The largest stage (the most objects of all the stages the build makes): reading its layout into
// a template, and cloning that into a scene, as the level set-up does once per level.
#include <benchmark/benchmark.h>

#include <string>

#include "StageGenerator.h"
#include "StageWriter.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/stage/StageLayoutTypes.h"
#include "platform/app/Engine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"

namespace {

// The stage with the longest layout text: the most pieces, coins and zombies.
const std::string& LargestStage() {
    static const std::string text = [] {
        std::string largest;
        for (int n = 1; n <= stages::kStageCount; ++n)
            if (std::string t = stages::WriteStage(stages::GenerateStage(n)); t.size() > largest.size())
                largest = std::move(t);
        return largest;
    }();
    return text;
}

void Register() {
    NUK::RegisterTweenLayoutTypes();
    RegisterStageLayoutTypes();
}

void BM_LoadLargestStage(benchmark::State& state) {
    hd::Engine engine;
    Register();
    const std::string& text = LargestStage();
    for (auto _ : state) benchmark::DoNotOptimize(hd::LayoutLoader::LoadFromText(text, "stage"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadLargestStage)->Unit(benchmark::kMillisecond);

void BM_InstantiateLargestStage(benchmark::State& state) {
    hd::Engine engine;
    Register();
    hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(LargestStage(), "stage");
    for (auto _ : state) {
        hd::GameObject* stage = hd::Instantiate(*layout.root);
        state.PauseTiming();
        hd::Destroy(stage);
        engine.StepFrame();  // destruction is deferred to the frame's end
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateLargestStage)->Unit(benchmark::kMillisecond);

// Both, as one level set-up pays them.
void BM_LoadAndInstantiateLargestStage(benchmark::State& state) {
    hd::Engine engine;
    Register();
    const std::string& text = LargestStage();
    for (auto _ : state) {
        hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(text, "stage");
        hd::GameObject* stage = hd::Instantiate(*layout.root);
        state.PauseTiming();
        hd::Destroy(stage);
        engine.StepFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndInstantiateLargestStage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
