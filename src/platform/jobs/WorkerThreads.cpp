/*
 * Keeps one process-wide thread count in an atomic, where 0 means no override, so count() then
 * asks the hardware through cores().
 */
#include "platform/jobs/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/core/ProcessState.h"

namespace hd {
namespace {
std::atomic<int> g_count{0};  // 0: the core count
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/jobs/WorkerThreads", [] { g_count = 0; });
}  // namespace

// hardware_concurrency() may return 0 when the number is unknown; the clamp lifts that to kMin.
int WorkerThreads::cores() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), kMin, kMax); }

int WorkerThreads::count() {
    const int set = g_count.load();
    return set > 0 ? set : cores();
}

void WorkerThreads::Set(std::optional<int> count) { g_count = count ? std::clamp(*count, kMin, kMax) : 0; }

}  // namespace hd
