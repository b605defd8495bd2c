// ParallelFor throughput on pools of several sizes: a loop of small independent bodies.
#include <benchmark/benchmark.h>

#include <cmath>
#include <thread>

#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"

namespace {

void BM_ParallelFor(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    hd::JobSystem pool(threads - 1);
    constexpr int kCount = 20000;
    hd::NativeArray<float> out(kCount);
    float* p = out.data();
    for (auto _ : state) {
        pool.Schedule(kCount, 20,
                      [p](int i) {
                          float x = static_cast<float>(i);
                          for (int k = 0; k < 40; ++k) x = std::sin(x) * 1.0001f + 0.5f;
                          p[i] = x;
                      })
            .Complete();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
    state.SetLabel(std::to_string(threads) + " threads");
}
BENCHMARK(BM_ParallelFor)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
