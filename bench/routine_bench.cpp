// Cost of one scheduler pass over many waiting routines, and proof that a pass allocates nothing.
#include <benchmark/benchmark.h>

#include "CountingAllocator.h"
#include "framework/routine/ConditionWait.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/MiniCoroutine.h"
#include "platform/app/Engine.h"

namespace {

// Each resume runs one turn of the loop and suspends again, so the routine never finishes and the
// number waiting stays the same from pass to pass.
NUK::Routine WaitForever() {
    for (;;) co_yield nullptr;
}

void FillAndWarm(NUK::MiniCoroutine& list, int count, bool coroutines) {
    for (int i = 0; i < count; ++i) {
        if (coroutines) {
            list.Add(WaitForever(), nullptr);
        } else {
            list.Add(NUK::ConditionWait::Make([] { return true; }), nullptr);
        }
    }
    list.Run();  // leaves the added-set behind
}

void Pass(benchmark::State& state, bool coroutines) {
    hd::Engine engine;
    const int count = static_cast<int>(state.range(0));
    NUK::MiniCoroutine list(512);
    FillAndWarm(list, count, coroutines);
    long before = g_allocations.load();
    for (auto _ : state) list.Run();
    // The first reading comes after filling and the warm-up run, and this one before the counters
    // are stored, so only allocations during the timed loop count.
    long allocations = g_allocations.load() - before;
    state.SetItemsProcessed(state.iterations() * count);
    // Rate plus invert gives seconds per routine step: 512 routines over 1000 passes in 5.12 ms is
    // 512000 steps, shown as 10 ns.
    state.counters["ns_per_step"] = benchmark::Counter(static_cast<double>(count) * state.iterations(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_pass"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // Tests the raw total, so one allocation in 1000 passes, a mere 0.001 per pass, still marks
    // the run as an error.
    if (allocations != 0) state.SkipWithError("a pass allocated");
}

void BM_PassCoroutines(benchmark::State& state) { Pass(state, true); }
void BM_PassConditionWaits(benchmark::State& state) { Pass(state, false); }

}  // namespace

BENCHMARK(BM_PassCoroutines)->Arg(512)->Arg(10000);
BENCHMARK(BM_PassConditionWaits)->Arg(512)->Arg(10000);

BENCHMARK_MAIN();
