#pragma once
#include <optional>

namespace hd {

/// How many threads every worker pool runs its work on (the job system's loops, counting the
/// thread that waits; the thread pool's slots). Set once at start, before the pools are made
/// (--threads); otherwise the machine's core count.
class WorkerThreads {
public:
    static constexpr int kMin = 1;
    static constexpr int kMax = 64;

    static int count();
    /// A count in [kMin, kMax], or none for the core count.
    static void Set(std::optional<int> count);
    static int cores();
};

}  // namespace hd
