#include "platform/jobs/JobSystem.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/jobs/WorkerThreads.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace hd {
namespace {

// About a hundred microseconds of polling here: longer than the gap between the loops of a step,
// short enough not to hold a core when the game is idle.
constexpr int kSpinRounds = 2000;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#else
    std::this_thread::yield();
#endif
}

}  // namespace

template <class Ready>
bool JobSystem::SpinUntil(Ready&& ready) {
    for (int i = 0; i < kSpinRounds; ++i) {
        if (ready()) return true;
        CpuRelax();
    }
    return ready();
}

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
    for (Slot& s : _slots) {
        if (s.generation & 1u) {
            JobHandle h;
            h._system = this;
            h._slot = static_cast<uint32_t>(&s - _slots.data());
            h._generation = s.generation;
            Complete(h);
        }
    }
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _changed.notify_all();
    _workers.clear();  // joins
}

JobSystem& JobSystem::Default() {
    static JobSystem pool(WorkerThreads::count() - 1);
    return pool;
}

JobHandle JobSystem::ScheduleRaw(int count, int batch, RangeFn fn, const void* body, size_t size,
                                 JobHandle depends_on) {
    HD_ASSERT(batch > 0);
    HD_ASSERT(!depends_on._system || depends_on._system == this);
    if (count <= 0) {
        depends_on.Complete();
        return {};
    }
    std::unique_lock lock(_mutex);
    // Take the next slot in turn; if it still runs, help finish it first.
    for (;;) {
        Slot& s = _slots[_next_slot];
        if (!(s.generation & 1u)) break;
        JobHandle busy;
        busy._system = this;
        busy._slot = _next_slot;
        busy._generation = s.generation;
        lock.unlock();
        Complete(busy);
        lock.lock();
    }
    const uint32_t index = _next_slot;
    _next_slot = (_next_slot + 1) % kMaxJobs;
    Slot& s = _slots[index];
    s.generation += 1;
    s.fn = fn;
    s.count = count;
    s.batch = batch;
    s.chunks = (count + batch - 1) / batch;
    s.depends_on = depends_on;
    std::memcpy(s.body, body, size);
    s.done.store(0, std::memory_order_relaxed);
    s.next.store(uint64_t(s.generation) << 32, std::memory_order_release);
    JobHandle h;
    h._system = this;
    h._slot = index;
    h._generation = s.generation;
    _epoch.fetch_add(1, std::memory_order_release);
    lock.unlock();
    _changed.notify_all();
    return h;
}

bool JobSystem::Finished(JobHandle h) const { return !h._system || _slots[h._slot].generation != h._generation; }

bool JobSystem::ViewOf(uint32_t slot, uint32_t gen, View& out) {
    Slot& s = _slots[slot];
    if (s.generation != gen || !Finished(s.depends_on)) return false;
    out = {&s, gen, s.fn, s.count, s.batch, s.chunks};
    return true;
}

bool JobSystem::FindRunnable(View& out) {
    for (uint32_t i = 0; i < kMaxJobs; ++i) {
        Slot& s = _slots[i];
        if (!(s.generation & 1u)) continue;
        if (static_cast<uint32_t>(s.next.load(std::memory_order_relaxed)) >= static_cast<uint32_t>(s.chunks)) continue;
        if (ViewOf(i, s.generation, out)) return true;
    }
    return false;
}

void JobSystem::RunChunks(const View& v) {
    Slot& s = *v.slot;
    const uint64_t tag = uint64_t(v.generation) << 32;
    // Threads take a share of what is left (several chunks early, one at the end) rather than
    // one chunk per claim: the claim counter's cache line then moves between cores far less.
    const uint32_t threads = static_cast<uint32_t>(threadCount());
    uint64_t cur = s.next.load(std::memory_order_acquire);
    for (;;) {
        if ((cur & ~uint64_t(0xffffffffu)) != tag) return;
        const uint32_t chunk = static_cast<uint32_t>(cur);
        if (chunk >= static_cast<uint32_t>(v.chunks)) return;
        const uint32_t left = static_cast<uint32_t>(v.chunks) - chunk;
        const uint32_t take = std::max(1u, left / (4 * threads));
        if (!s.next.compare_exchange_weak(cur, cur + take, std::memory_order_acq_rel, std::memory_order_acquire))
            continue;
        for (uint32_t k = chunk; k < chunk + take; ++k) {
            const int begin = static_cast<int>(k) * v.batch;
            v.fn(s.body, begin, std::min(v.count, begin + v.batch));
        }
        if (s.done.fetch_add(static_cast<int>(take), std::memory_order_acq_rel) + static_cast<int>(take) == v.chunks) {
            {
                std::lock_guard lock(_mutex);
                s.generation += 1;
                _epoch.fetch_add(1, std::memory_order_release);
            }
            _changed.notify_all();
            return;
        }
        cur = s.next.load(std::memory_order_acquire);
    }
}

void JobSystem::WorkerLoop(std::stop_token stop) {
    std::unique_lock lock(_mutex);
    for (;;) {
        View view;
        const uint32_t seen = _epoch.load(std::memory_order_acquire);
        if (_stopping || stop.stop_requested()) return;
        if (!FindRunnable(view)) {
            lock.unlock();
            const bool woke = SpinUntil([&] { return _epoch.load(std::memory_order_acquire) != seen; });
            lock.lock();
            if (woke) continue;
            _changed.wait(lock, [&] { return _stopping || stop.stop_requested() || FindRunnable(view); });
            if (_stopping || stop.stop_requested()) return;
        }
        lock.unlock();
        RunChunks(view);
        lock.lock();
    }
}

void JobSystem::Complete(JobHandle h) {
    if (!h._system) return;
    HD_ASSERT(h._system == this);
    JobHandle dependency;
    {
        std::lock_guard lock(_mutex);
        if (Finished(h)) return;
        dependency = _slots[h._slot].depends_on;
    }
    dependency.Complete();
    std::unique_lock lock(_mutex);
    View view;
    if (ViewOf(h._slot, h._generation, view)) {
        lock.unlock();
        RunChunks(view);
        // The other threads are finishing their last chunks: watch for that before sleeping.
        const Slot& s = _slots[h._slot];
        SpinUntil([&] { return s.done.load(std::memory_order_acquire) >= view.chunks; });
        lock.lock();
    }
    _changed.wait(lock, [&] { return Finished(h); });
}

bool JobSystem::IsCompleted(JobHandle h) const {
    std::lock_guard lock(_mutex);
    return Finished(h);
}

}  // namespace hd
