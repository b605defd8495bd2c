// Frames per second of the race's crowd at 540 x 960: 500 baked zombies over a field, each in its
// own clip and phase and colour look, drawn by the crowd's instanced shader from the build's vertex
// textures. Prints fps and draw calls. Needs a display:
//   tests/window/run_under_xvfb.sh build/release/bench/render_crowd
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchWindow.h"
#include "ZombieField.h"
#include "platform/app/AppBackend.h"
#include "platform/app/Engine.h"
#include "platform/io/Paths.h"
#include "platform/render/RenderSystem.h"

using namespace hd;

namespace {

void BM_ZombieCrowdFrame(benchmark::State& state) {
    BenchWindow& d = OpenBenchWindow();
    if (!d.renderer) {
        state.SkipWithError(
            ("no display or OpenGL (" + d.error + "); run under tests/window/run_under_xvfb.sh").c_str());
        return;
    }
    Engine engine;
    engine.AddSystem(d.renderer.get());
    ZombieField field = ZombieField::Build(static_cast<int>(state.range(0)), 19);
    if (!field.model) {
        state.SkipWithError(field.error.c_str());
        return;
    }
    engine.StepFrame();  // shaders compile and the textures upload outside the timing
    d.window->Present();
    for (auto _ : state) {
        engine.StepFrame();
        d.window->Present();
    }
    int crowd_draws = 0, crowd_instances = 0;
    for (const CameraPass& pass : d.renderer->lastPlan().cameras)
        for (const DrawCall& call : pass.calls)
            if (call.material == field.model->material() || call.material == field.model->outlineMaterial()) {
                ++crowd_draws;
                if (call.material == field.model->material()) crowd_instances += static_cast<int>(call.count);
            }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = d.renderer->stats().drawCalls;
    state.counters["crowd_draws"] = crowd_draws;
    state.counters["zombies_drawn"] = crowd_instances;
}
BENCHMARK(BM_ZombieCrowdFrame)->Arg(0)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    Paths::SetGeneratedResourcesPath(HORDEDASH_GENERATED_RESOURCES_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseBenchWindow();
    return 0;
}
