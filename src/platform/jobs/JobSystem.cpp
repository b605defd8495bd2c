#include "platform/jobs/JobSystem.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Assert.h"
#include "platform/jobs/WorkerThreads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace hd {
namespace {

using Clock = std::chrono::steady_clock;

// Outside an AwakeScope idle threads poll this long before they sleep: longer than the gap
// between loops that follow each other, short enough not to hold cores while the game idles.
constexpr auto kIdleSpin = std::chrono::microseconds(50);
constexpr int kPauseRounds = 256;
// The least that handing a loop out costs: with workers polling, the publish and the wait for the
// last chunk; with all of them asleep, a thread wake-up. A loop with less work stays inline.
constexpr float kHandOutAwakeNs = 3000.0f;
constexpr float kHandOutAsleepNs = 60000.0f;
// Awake scopes that open at a steady pace (the fixed step) are expected: sleepers wake themselves
// this long before the next one is due, so they are on a core when it opens, and poll until it
// does or until kBurstLate after it was due. A thread wake-up after 20 ms asleep takes up to
// 150 us here, which a wake at the opening would add to the step's first loop.
constexpr auto kBurstLead = std::chrono::microseconds(300);
constexpr auto kBurstLate = std::chrono::microseconds(2000);
constexpr auto kBurstMinPeriod = std::chrono::milliseconds(1);
constexpr auto kBurstMaxPeriod = std::chrono::milliseconds(100);

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

template <class Ready>
bool JobSystem::SpinUntil(Ready&& ready) const {
    Clock::time_point deadline{};
    for (int i = 0;; ++i) {
        if (ready()) return true;
        // A while on the core, then offering it to whatever else waits for it (on a busy
        // machine, the thread that is to hand out the next loop).
        if (i < kPauseRounds) CpuRelax();
        else std::this_thread::yield();
        if ((i & 63) != 63 || _awake.load(std::memory_order_relaxed) > 0) continue;
        const Clock::time_point now = Clock::now();
        if (deadline == Clock::time_point{}) deadline = now + kIdleSpin;
        else if (now >= deadline) return ready();
    }
}

JobHandle::JobHandle(JobSystem* system, uint32_t slot, uint32_t generation)
    : _system(system), _slot(slot), _generation(generation) {}

void JobHandle::Complete() {
    if (_system) _system->Complete(*this);
}

bool JobHandle::IsCompleted() const { return !_system || _system->IsCompleted(*this); }

JobSystem::JobSystem(int worker_count) {
    _workers.reserve(std::max(0, worker_count));
    for (int i = 0; i < worker_count; ++i)
        _workers.emplace_back([this](std::stop_token stop) { WorkerLoop(stop); });
}

JobSystem::~JobSystem() {
    for (uint32_t i = 0; i < kMaxJobs; ++i) {
        const uint32_t g = _slots[i].generation.load(std::memory_order_acquire);
        if (g & 1u) Complete(JobHandle(this, i, g));
    }
    _stopping.store(true, std::memory_order_release);
    Wake(true);
    _workers.clear();  // joins
}

namespace {
std::atomic<JobSystem*> g_default{nullptr};
}

JobSystem& JobSystem::Default() {
    static JobSystem pool(WorkerThreads::count() - 1);
    g_default.store(&pool, std::memory_order_release);
    return pool;
}

JobSystem* JobSystem::DefaultIfMade() { return g_default.load(std::memory_order_acquire); }

void JobSystem::Wake(bool all, bool sleepers) {
    // Sleepers count themselves before they look at the epoch a last time, so either they see
    // this change or we see them (both sequentially consistent).
    _epoch.fetch_add(1);
    if (!sleepers || _sleepers.load() == 0) return;
    NotifySleepers(all ? -1 : 1);
}

void JobSystem::NotifySleepers(int count) {
    // A sleeper checks the epoch under the lock: taking it once orders our change before its
    // check or its wait.
    { std::lock_guard lock(_sleep_lock); }
    if (count < 0) _sleep_cv.notify_all();
    else
        for (int i = 0; i < count; ++i) _sleep_cv.notify_one();
}

void JobSystem::BeginAwake() {
    if (_awake.fetch_add(1) != 0) return;
    // Scopes opening at a steady pace predict the next one, which sleepers wake for by themselves.
    // A scope right after another (a second fixed step in one frame) keeps the pace; a long
    // pause forgets it.
    const Clock::duration now = Clock::now().time_since_epoch();
    const Clock::duration interval = now - _last_burst;
    _last_burst = now;
    if (interval > kBurstMaxPeriod) _burst_period = {};
    else if (interval >= kBurstMinPeriod) _burst_period = interval;
    _next_burst.store(_burst_period != Clock::duration{} ? (now + _burst_period).count() : 0);
    // One sleeper: it wakes the others, so the caller pays for a single wake-up.
    Wake(false);
}

void JobSystem::EndAwake() {
    const int before = _awake.fetch_sub(1);
    HD_ASSERT(before > 0);
}

int JobSystem::SiteOf(RangeFn fn) {
    const size_t start = (reinterpret_cast<uintptr_t>(fn) >> 4) % kSites;
    for (size_t k = 0; k < kSites; ++k) {
        Site& site = _sites[(start + k) % kSites];
        if (!site.fn) site.fn = fn;
        if (site.fn == fn) return static_cast<int>((start + k) % kSites);
    }
    return -1;
}

void JobSystem::RecordRun(const Slot& s) {
    if (s.site < 0) return;
    const auto took = Clock::now() - Clock::time_point(Clock::duration(s.started.load(std::memory_order_relaxed)));
    const float ns_per_index = std::chrono::duration<float, std::nano>(took).count() / static_cast<float>(s.count);
    std::lock_guard lock(_sites_lock);
    _sites[static_cast<size_t>(s.site)].choice.Record(s.shared.load(std::memory_order_relaxed), ns_per_index);
}

JobHandle JobSystem::ScheduleRaw(int count, int batch, RangeFn fn, const void* body, size_t size,
                                 JobHandle depends_on) {
    HD_ASSERT(batch > 0);
    HD_ASSERT(!depends_on._system || depends_on._system == this);
    if (count <= 0) {
        depends_on.Complete();
        return {};
    }
    _loops.fetch_add(1, std::memory_order_relaxed);
    std::unique_lock lock(_schedule);
    // Take the next slot in turn; if it still runs, help finish it first.
    for (;;) {
        const uint32_t g = _slots[_next_slot].generation.load(std::memory_order_acquire);
        if (!(g & 1u)) break;
        const JobHandle busy(this, _next_slot, g);
        lock.unlock();
        Complete(busy);
        lock.lock();
    }
    const uint32_t index = _next_slot;
    _next_slot = (_next_slot + 1) % kMaxJobs;
    Slot& s = _slots[index];
    const uint32_t generation = s.generation.load(std::memory_order_relaxed) + 1;
    const int chunks = (count + batch - 1) / batch;
    int site = -1;
    bool shared = false;
    if (workerCount() > 0 && chunks > 1) {
        const bool all_asleep = _sleepers.load() == workerCount() && _awake.load() == 0;
        std::lock_guard sites(_sites_lock);
        site = SiteOf(fn);
        shared = site >= 0 && _sites[static_cast<size_t>(site)].choice.HandOut(
                                  count, all_asleep ? kHandOutAsleepNs : kHandOutAwakeNs);
    }
    s.fn = fn;
    s.count = count;
    s.batch = batch;
    s.site = site;
    std::memcpy(s.body, body, size);
    s.chunks.store(chunks, std::memory_order_relaxed);
    s.shared.store(shared, std::memory_order_relaxed);
    s.depends_on.store(depends_on._system ? (uint64_t(depends_on._slot) << 32) | depends_on._generation : 0,
                       std::memory_order_relaxed);
    s.done.store(0, std::memory_order_relaxed);
    // A handed-out loop free to start is timed from here, so what publishing it costs the caller
    // counts against handing out; otherwise from the claim of its first chunk.
    if (shared && !depends_on._system) s.started.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    s.generation.store(generation, std::memory_order_release);
    s.next.store(uint64_t(generation) << 32, std::memory_order_release);
    lock.unlock();
    // In an awake scope the workers poll or are being woken already: no wake-up on the caller.
    if (shared) Wake(false, _awake.load() == 0);
    return JobHandle(this, index, generation);
}

bool JobSystem::Finished(JobHandle h) const {
    return !h._system || _slots[h._slot].generation.load(std::memory_order_acquire) != h._generation;
}

bool JobSystem::DependencyDone(const Slot& s) const {
    const uint64_t dep = s.depends_on.load(std::memory_order_relaxed);
    return dep == 0 || _slots[dep >> 32].generation.load(std::memory_order_acquire) != static_cast<uint32_t>(dep);
}

bool JobSystem::HasDependent(uint32_t slot, uint32_t generation) const {
    const uint64_t key = (uint64_t(slot) << 32) | generation;
    for (const Slot& s : _slots)
        if (s.depends_on.load(std::memory_order_relaxed) == key && s.shared.load(std::memory_order_relaxed) &&
            ((s.next.load(std::memory_order_relaxed) >> 32) & 1u))
            return true;
    return false;
}

int JobSystem::FindRunnable(uint64_t& claim) const {
    for (int i = 0; i < kMaxJobs; ++i) {
        const Slot& s = _slots[static_cast<size_t>(i)];
        const uint64_t cur = s.next.load(std::memory_order_acquire);
        if (!((cur >> 32) & 1u) || !s.shared.load(std::memory_order_relaxed)) continue;
        if (static_cast<uint32_t>(cur) >= static_cast<uint32_t>(s.chunks.load(std::memory_order_relaxed))) continue;
        if (!DependencyDone(s)) continue;
        claim = cur;
        return i;
    }
    return -1;
}

void JobSystem::RunChunks(uint32_t slot, uint32_t generation) {
    Slot& s = _slots[slot];
    const uint64_t tag = uint64_t(generation) << 32;
    // Threads take a share of what is left (several chunks early, one at the end) rather than
    // one chunk per claim: the claim counter's cache line then moves between cores far less.
    const uint32_t threads = static_cast<uint32_t>(threadCount());
    uint64_t cur = s.next.load(std::memory_order_acquire);
    for (;;) {
        if ((cur & ~uint64_t(0xffffffffu)) != tag) break;
        const uint32_t chunk = static_cast<uint32_t>(cur);
        const uint32_t chunks = static_cast<uint32_t>(s.chunks.load(std::memory_order_relaxed));
        if (chunk >= chunks) break;
        const uint32_t take = std::max(1u, (chunks - chunk) / (4 * threads));
        if (!s.next.compare_exchange_weak(cur, cur + take, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        // Claimed: the job cannot finish before these chunks, so its fields stay as they are.
        if (chunk == 0 && !(s.shared.load(std::memory_order_relaxed) && s.depends_on.load(std::memory_order_relaxed) == 0))
            s.started.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        for (uint32_t k = chunk; k < chunk + take; ++k) {
            const int begin = static_cast<int>(k) * s.batch;
            s.fn(s.body, begin, std::min(s.count, begin + s.batch));
        }
        if (s.done.fetch_add(static_cast<int>(take), std::memory_order_acq_rel) + static_cast<int>(take) ==
            static_cast<int>(chunks)) {
            RecordRun(s);
            // Close the claims, then release the slot; waiters and dependent jobs look up.
            s.next.store(uint64_t(generation + 1) << 32, std::memory_order_release);
            s.generation.store(generation + 1, std::memory_order_release);
            s.generation.notify_all();
            // Polling workers look again; a sleeper is woken only for a loop that waited on this one.
            _epoch.fetch_add(1);
            if (_sleepers.load() > 0 && HasDependent(slot, generation)) NotifySleepers(1);
            return;
        }
        cur = s.next.load(std::memory_order_acquire);
    }
}

void JobSystem::WorkerLoop(std::stop_token stop) {
    bool woken = false;
    for (;;) {
        if (_stopping.load(std::memory_order_acquire) || stop.stop_requested()) return;
        const uint32_t seen = _epoch.load();
        // The generation whose dependency was checked: the claims below are for that job only.
        uint64_t cur = 0;
        const int slot = FindRunnable(cur);
        if (woken) {
            // Whoever woke us paid for one wake-up; we pass it on to two more sleepers when there
            // is work for them (a scope opened, or chunks beyond ours), so the rest wake in a tree.
            woken = false;
            const bool more = _awake.load() > 0 ||
                              (slot >= 0 && _slots[static_cast<size_t>(slot)].chunks.load(std::memory_order_relaxed) -
                                                    static_cast<int>(static_cast<uint32_t>(cur)) > 1);
            if (more && _sleepers.load() > 0) NotifySleepers(2);
        }
        if (slot >= 0) {
            RunChunks(static_cast<uint32_t>(slot), static_cast<uint32_t>(cur >> 32));
            continue;
        }
        if (SpinUntil([&] { return _epoch.load(std::memory_order_acquire) != seen; })) continue;
        if (Sleep(seen)) woken = true;
    }
}

bool JobSystem::Sleep(uint32_t seen) {
    _sleepers.fetch_add(1);
    Clock::time_point due{};
    bool early = false;
    {
        std::unique_lock lock(_sleep_lock);
        while (_epoch.load() == seen && !_stopping.load()) {
            due = Clock::time_point(Clock::duration(_next_burst.load()));
            const Clock::time_point wake_at = due - kBurstLead;
            if (due == Clock::time_point{} || wake_at <= Clock::now()) {
                _sleep_cv.wait(lock);
            } else if (_sleep_cv.wait_until(lock, wake_at) == std::cv_status::timeout) {
                early = true;
                break;
            }
        }
    }
    _sleepers.fetch_sub(1);
    if (!early) return true;
    // Up before the expected scope: poll for it, politely, until a while after it was due.
    const Clock::time_point give_up = due + kBurstLate;
    for (int i = 0; _epoch.load(std::memory_order_acquire) == seen; ++i) {
        if (i < kPauseRounds) CpuRelax();
        else std::this_thread::yield();
        if ((i & 63) == 63 && Clock::now() >= give_up) break;
    }
    return false;
}

void JobSystem::Complete(JobHandle h) {
    if (!h._system) return;
    HD_ASSERT(h._system == this);
    const Slot& s = _slots[h._slot];
    if (Finished(h)) return;
    const uint64_t dep = s.depends_on.load(std::memory_order_relaxed);
    if (Finished(h)) return;  // the slot was reused meanwhile: `dep` may be its successor's
    if (dep) Complete(JobHandle(this, static_cast<uint32_t>(dep >> 32), static_cast<uint32_t>(dep)));
    RunChunks(h._slot, h._generation);
    // The other threads are finishing their last chunks: watch for that before sleeping.
    if (SpinUntil([&] { return Finished(h); })) return;
    for (uint32_t g = h._generation; g == h._generation; g = s.generation.load(std::memory_order_acquire))
        s.generation.wait(g, std::memory_order_acquire);
}

bool JobSystem::IsCompleted(JobHandle h) const { return Finished(h); }

}  // namespace hd
