#include "framework/assetbundle/ThreadPool.h"

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/jobs/WorkerThreads.h"

namespace NUK {
namespace {
[[maybe_unused]] const bool kReset = hd::ProcessState::Add(
    "framework/assetbundle/ThreadPool", [] {
        ThreadPool::SetCompletion(ThreadPool::eCompletion::Auto);
        ThreadPool::SetShutdownTimeout(ThreadPool::kDefaultShutdownTimeout);
    });
}  // namespace

bool ThreadPool::blocksForCompletion() {
    switch (s_completion.load()) {
        case eCompletion::Poll: return false;
        case eCompletion::Block: return true;
        case eCompletion::Auto: break;
    }
    // A virtual clock gives a frame no real length to protect, and waiting keeps runs repeatable.
    const hd::Application* app = hd::Application::current();
    return app == nullptr || app->isHeadless();
}

ThreadPool::ThreadPool() : _thread_max(hd::WorkerThreads::count()) {
    _threads.resize(_thread_max);
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_shared->lock);
        _shared->stopping = true;
        _shared->busy -= static_cast<int>(_shared->queue.size());
        _shared->queue.clear();
    }
    _shared->idle.notify_all();
    WaitIdle(shutdownTimeout());
    std::lock_guard lock(_threads_lock);
    int stuck = 0;
    for (Slot& slot : _threads) {
        if (!slot.thread.joinable()) continue;
        if (slot.finished->load()) {
            slot.thread.join();
        } else {
            // Joining would hang the shutdown on it; it owns a share of the state it touches.
            slot.thread.detach();
            ++stuck;
        }
    }
    if (stuck > 0)
        hd::Log::Error("ThreadPool", "{} job(s) still running {} ms into the shutdown; their threads are left behind",
                       stuck, shutdownTimeout().count());
}

int ThreadPool::FreeSlot() {
    for (int i = 0; i < _thread_max; ++i) {
        Slot& slot = _threads[i];
        if (!slot.thread.joinable()) return i;
        if (slot.finished->load()) {
            slot.thread.join();
            return i;
        }
    }
    return -1;
}

void ThreadPool::Enqueue(ThreadQueue job) {
    std::lock_guard threads_lock(_threads_lock);
    {
        std::lock_guard lock(_shared->lock);
        ++_shared->busy;
    }
    int slot = FreeSlot();
    if (slot < 0) {
        std::unique_lock queue_lock(_shared->lock);
        // A worker marks itself finished only under the shared lock after finding the queue empty,
        // so looking again here cannot miss one that stopped since the first look.
        slot = FreeSlot();
        if (slot < 0) {
            _shared->queue.push_back(std::move(job));
            return;
        }
    }
    StartInSlot(slot, std::move(job));
}

void ThreadPool::StartInSlot(int slot, ThreadQueue job) {
    job.id = slot;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    _threads[slot].finished = finished;
    _threads[slot].thread = std::thread(&ThreadPool::Work, _shared, slot, std::move(job), finished);
}

void ThreadPool::Work(std::shared_ptr<Shared> shared, int slot, ThreadQueue job,
                      std::shared_ptr<std::atomic<bool>> finished) {
    for (;;) {
        if (job.onExecute) job.onExecute(job.parameter);
        job = {};  // what the job holds goes before the pool can be seen idle
        std::unique_lock lock(shared->lock);
        --shared->busy;
        if (shared->stopping || shared->queue.empty()) {
            finished->store(true);
            lock.unlock();
            shared->idle.notify_all();
            return;
        }
        job = std::move(shared->queue.front());
        shared->queue.pop_front();
        job.id = slot;
    }
}

std::size_t ThreadPool::queuedCount() const {
    std::lock_guard lock(_shared->lock);
    return _shared->queue.size();
}

bool ThreadPool::WaitIdle(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(_shared->lock);
    return _shared->idle.wait_for(lock, timeout, [this] { return _shared->busy == 0; });
}

}  // namespace NUK
