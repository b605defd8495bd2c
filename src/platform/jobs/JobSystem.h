#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/jobs/LoopChoice.h"

namespace hd {

class JobSystem;

/// A started parallel loop. Complete() waits for it, running its chunks on the calling thread too;
/// every loop must be completed (one too small to hand out runs only there).
class JobHandle {
public:
    JobHandle() = default;
    void Complete();
    bool IsCompleted() const;

private:
    friend class JobSystem;
    JobHandle(JobSystem* system, uint32_t slot, uint32_t generation);
    JobSystem* _system = nullptr;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

/// A fixed pool of worker threads running parallel loops in static chunks of a given batch size.
/// Each index of a loop must write only its own outputs; the pool adds no other ordering, so the
/// results are the same whatever the thread count. Each loop site (loop body type) learns from its
/// own runs whether handing it out beats running it on the thread that completes it.
/// Schedule and Complete on the main thread. A body may read its inputs and write its own output
/// slots (NativeArray, plain structs) and prepared ray queries; never a scene object, Ref,
/// transform or any other physics call.
class JobSystem {
public:
    /// Keeps the workers polling for work while it lives, so the loops of a burst (a physics step)
    /// start without a thread wake-up; outside such scopes idle workers soon sleep.
    class AwakeScope {
    public:
        explicit AwakeScope(JobSystem& pool) : _pool(pool) { _pool.BeginAwake(); }
        ~AwakeScope() { _pool.EndAwake(); }
        AwakeScope(const AwakeScope&) = delete;
        AwakeScope& operator=(const AwakeScope&) = delete;

    private:
        JobSystem& _pool;
    };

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
    /// The process-wide pool if something has made it already, else null (it is made on first use).
    static JobSystem* DefaultIfMade();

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

    /// Loops scheduled so far (a caller can tell whether a stretch of work started any).
    uint64_t loopCount() const { return _loops.load(std::memory_order_relaxed); }
    /// Workers poll instead of sleeping from BeginAwake to the matching EndAwake (they nest).
    void BeginAwake();
    void EndAwake();

private:
    using RangeFn = void (*)(const void* body, int begin, int end);
    template <class F>
    static void RunRange(const void* body, int begin, int end) {
        const F& f = *static_cast<const F*>(body);
        for (int i = begin; i < end; ++i) f(i);
    }

    // A slot is found and claimed without a lock: the scheduler writes the fields, then publishes
    // the generation in `next` (release); a thread claims chunks by compare-and-swap on `next`,
    // which fails once the job has finished and its tag moved on, so the plain fields it reads
    // after a successful claim belong to that job. The counters every chunk touches get cache
    // lines of their own, apart from each other and from the fields the threads only read.
    struct alignas(64) Slot {
        // High 32 bits: the generation of the job; low 32: the next chunk to claim.
        alignas(64) std::atomic<uint64_t> next{0};
        alignas(64) std::atomic<int> done{0};
        // Odd while running, even while free; waited on by Complete().
        alignas(64) std::atomic<uint32_t> generation{0};
        std::atomic<int> chunks{0};
        std::atomic<bool> shared{false};  // workers may take chunks; otherwise only Complete() runs it
        std::atomic<uint64_t> depends_on{0};  // slot << 32 | generation of the dependency, 0 for none
        // Steady-clock ticks at which chunk 0 was claimed: the run's time is measured from there.
        std::atomic<int64_t> started{0};
        RangeFn fn = nullptr;
        int site = -1;  // index in _sites, -1 when the table is full
        int count = 0;
        int batch = 1;
        alignas(std::max_align_t) unsigned char body[kBodyBytes];
    };

    JobHandle ScheduleRaw(int count, int batch, RangeFn fn, const void* body, size_t size, JobHandle depends_on);
    void WorkerLoop(std::stop_token stop);
    /// A slot with chunks to claim whose dependency has finished, or -1; `claim` gets the claim
    /// counter as seen, whose generation names the job that was checked.
    int FindRunnable(uint64_t& claim) const;
    bool DependencyDone(const Slot& s) const;
    /// Whether a running shared job waits on job `generation` in `slot`.
    bool HasDependent(uint32_t slot, uint32_t generation) const;
    bool Finished(JobHandle h) const;
    /// Claims and runs chunks of job `generation` in `slot` until none is left.
    void RunChunks(uint32_t slot, uint32_t generation);
    /// Polls until `ready()` holds: as long as an AwakeScope is open, else for a short while.
    /// False if it gave up.
    template <class Ready>
    bool SpinUntil(Ready&& ready) const;
    /// The site of loops running `fn`, made on first sight; -1 when the table is full.
    int SiteOf(RangeFn fn);
    /// Hands the run's time to its site's choice; called by the thread that finishes the run.
    void RecordRun(const Slot& s);
    /// Tells polling workers that something changed, and wakes one sleeper (or all) if `sleepers`.
    void Wake(bool all, bool sleepers = true);
    /// Wakes `count` sleepers, all of them for -1.
    void NotifySleepers(int count);
    /// Sleeps until the epoch moves past `seen` (true: woken) or, when an awake scope is
    /// expected, wakes shortly before it and polls for it (false).
    bool Sleep(uint32_t seen);

    std::mutex _schedule;  // one scheduler at a time picks and fills a slot
    // Grows whenever a job may have become runnable or an AwakeScope opened: idle workers poll it,
    // then sleep until it moves.
    alignas(64) std::atomic<uint32_t> _epoch{0};
    std::atomic<int> _sleepers{0};
    std::mutex _sleep_lock;  // sleepers wait on _sleep_cv for the epoch to move
    std::condition_variable _sleep_cv;
    // Steady-clock ticks at which the next awake scope is due (0: not expected); the last one's
    // opening and the pace, main-thread only like the scopes.
    std::atomic<int64_t> _next_burst{0};
    std::chrono::steady_clock::duration _last_burst{}, _burst_period{};
    std::atomic<int> _awake{0};  // open AwakeScopes
    std::atomic<bool> _stopping{false};
    std::atomic<uint64_t> _loops{0};
    std::array<Slot, kMaxJobs> _slots;
    uint32_t _next_slot = 0;  // under _schedule
    // Per loop body, whether its runs go to the workers (timing steers only that, never a result).
    // Scheduler and finishing threads meet here only once a loop, so a mutex is cheap.
    struct Site {
        RangeFn fn = nullptr;
        LoopChoice choice;
    };
    static constexpr int kSites = 64;
    std::mutex _sites_lock;
    std::array<Site, kSites> _sites;
    std::vector<std::jthread> _workers;
};

/// Runs body(i) for i in [0, count) on the default pool in chunks of `batch` and waits for it.
template <class F>
void ParallelFor(int count, int batch, F body) {
    JobSystem::Default().Schedule(count, batch, body).Complete();
}

}  // namespace hd
