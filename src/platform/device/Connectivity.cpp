/*
 * Answers the network question from one process-wide atomic flag that starts as online, and
 * registers a callback with ProcessState that puts it back to online.
 */
#include "platform/device/Connectivity.h"

#include <atomic>

#include "platform/core/ProcessState.h"

namespace hd {
namespace {
std::atomic<bool> g_offline{false};
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/device/Connectivity", [] { g_offline = false; });
}  // namespace

bool Connectivity::IsNetworkAvailable() {
    return !g_offline.load(std::memory_order_relaxed);
}

void Connectivity::SetOffline(bool offline) {
    g_offline.store(offline, std::memory_order_relaxed);
}

}  // namespace hd
