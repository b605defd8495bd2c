#include "platform/device/Connectivity.h"

#include <atomic>

namespace hd {
namespace {
std::atomic<bool> g_offline{false};
}

bool Connectivity::IsNetworkAvailable() {
    return !g_offline.load(std::memory_order_relaxed);
}

void Connectivity::SetOffline(bool offline) {
    g_offline.store(offline, std::memory_order_relaxed);
}

}  // namespace hd
