#pragma once
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace hd {

class JobSystem;

/// A started parallel loop. Complete() waits for it, running its chunks on the calling thread too.
class JobHandle {
public:
    JobHandle() = default;
    void Complete();
    bool IsCompleted() const;

private:
    friend class JobSystem;
    JobSystem* _system = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

/// A fixed pool of worker threads running parallel loops in static chunks of a given batch size.
/// Each index of a loop must write only its own outputs; the pool adds no other ordering, so the
/// results are the same whatever the thread count.
class JobSystem {
public:
    /// Loops that may be in flight at once; scheduling more waits for the oldest.
    static constexpr int kMaxJobs = 64;
    /// Bytes of loop body (a lambda's captures) a job carries.
    static constexpr size_t kBodyBytes = 96;

    /// `worker_count` threads besides the caller (0 runs every loop on the thread that completes it).
    explicit JobSystem(int worker_count);
    ~JobSystem();
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    /// The process-wide pool: WorkerThreads::count() threads, the caller's among them.
    static JobSystem& Default();

    int workerCount() const { return static_cast<int>(_workers.size()); }
    /// Threads that run a loop while the caller waits on it.
    int threadCount() const { return workerCount() + 1; }

    /// Starts body(i) for i in [0, count) in chunks of `batch` indices, after `depends_on` has
    /// finished. The body is copied into the job, so it must be small and trivially copyable (a
    /// lambda capturing pointers or references); what it points at must outlive the job.
    template <class F>
    JobHandle Schedule(int count, int batch, F body, JobHandle depends_on = {}) {
        static_assert(sizeof(F) <= kBodyBytes, "loop body too large: capture a pointer to a struct");
        static_assert(std::is_trivially_copyable_v<F>, "loop body must be trivially copyable");
        static_assert(alignof(F) <= alignof(std::max_align_t));
        return ScheduleRaw(count, batch, &RunRange<F>, &body, sizeof(F), depends_on);
    }

    void Complete(JobHandle handle);
    bool IsCompleted(JobHandle handle) const;

private:
    using RangeFn = void (*)(const void* body, int begin, int end);
    template <class F>
    static void RunRange(const void* body, int begin, int end) {
        const F& f = *static_cast<const F*>(body);
        for (int i = begin; i < end; ++i) f(i);
    }

    // The two counters every chunk touches get cache lines of their own, apart from each other
    // and from the fields the threads only read.
    struct alignas(64) Slot {
        // High 32 bits: the generation of the job; low 32: the next chunk to claim. Claiming
        // compares both, so a worker late from a finished job never takes a chunk of its successor.
        alignas(64) std::atomic<uint64_t> next{0};
        alignas(64) std::atomic<int> done{0};
        alignas(64) uint32_t generation = 0;  // odd while running, even while free (under _mutex)
        RangeFn fn = nullptr;
        int count = 0;
        int batch = 1;
        int chunks = 0;
        JobHandle depends_on;
        alignas(std::max_align_t) unsigned char body[kBodyBytes];
    };
    // What a thread copies out of a slot (under the lock) before running its chunks.
    struct View {
        Slot* slot;
        uint32_t generation;
        RangeFn fn;
        int count, batch, chunks;
    };

    JobHandle ScheduleRaw(int count, int batch, RangeFn fn, const void* body, size_t size, JobHandle depends_on);
    void WorkerLoop(std::stop_token stop);
    bool FindRunnable(View& out);               // needs _mutex
    bool Finished(JobHandle h) const;           // needs _mutex
    bool ViewOf(uint32_t slot, uint32_t gen, View& out);  // needs _mutex
    void RunChunks(const View& view);
    /// Spins a little while until `ready()` holds; false if it did not in time.
    template <class Ready>
    static bool SpinUntil(Ready&& ready);

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    // Grows whenever a job may have become runnable or finished: idle threads watch it for a
    // short while before they sleep, so loops that follow each other closely start without the
    // latency of a wake-up.
    alignas(64) std::atomic<uint32_t> _epoch{0};
    std::array<Slot, kMaxJobs> _slots;
    uint32_t _next_slot = 0;
    bool _stopping = false;
    std::vector<std::jthread> _workers;
};

/// Runs body(i) for i in [0, count) on the default pool in chunks of `batch` and waits for it.
template <class F>
void ParallelFor(int count, int batch, F body) {
    JobSystem::Default().Schedule(count, batch, body).Complete();
}

}  // namespace hd
