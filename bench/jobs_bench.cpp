// ParallelFor throughput on pools of several sizes: a loop of small independent bodies. And the
// round trip of a crowd step's data: what it costs the machine to hand 500 records to the workers
// and take their results back, whatever the loop computes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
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

// As a crowd step moves its data, with almost no work on it: the calling thread writes 500 records
// of 100 bytes (the snapshots), a loop by 10 reads each and writes a result of the same size, the
// calling thread reads the results (applying them). Between steps the calling thread is busy for
// 1 ms with other work while the workers poll, as inside a physics step. On one thread everything
// stays in one core's caches; on more, every record and result crosses between cores, which on
// some machines costs more than the work of a small crowd.
void BM_RoundTrip(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    hd::JobSystem pool(threads - 1);
    constexpr int kRecords = 500;
    struct Record {
        std::uint32_t words[25];
    };
    hd::NativeArray<Record> records(kRecords), results(kRecords);
    Record* in = records.data();
    Record* out = results.data();
    std::uint32_t seen = 0;
    std::uint32_t step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        hd::JobSystem::AwakeScope awake(pool);
        for (const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
             std::chrono::steady_clock::now() < until;) {
        }
        state.ResumeTiming();
        ++step;
        for (int i = 0; i < kRecords; ++i)
            for (std::uint32_t& w : in[i].words) w = step + static_cast<std::uint32_t>(i);
        pool.Schedule(kRecords, 10,
                      [in, out](int i) {
                          std::uint32_t sum = 0;
                          for (std::uint32_t w : in[i].words) sum ^= w;
                          for (std::uint32_t& w : out[i].words) w = sum;
                      })
            .Complete();
        for (int i = 0; i < kRecords; ++i)
            for (std::uint32_t w : out[i].words) seen ^= w;
    }
    benchmark::DoNotOptimize(seen);
    state.SetLabel(std::to_string(threads) + " threads, 500 records there and back");
}
BENCHMARK(BM_RoundTrip)
    ->Arg(1)
    ->Arg(4)
    ->Arg(8)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Iterations(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
