#include "framework/assetbundle/ThreadPool.h"

#include <algorithm>

#include "platform/app/Application.h"
#include "platform/core/ProcessState.h"

namespace NUK {
namespace {
[[maybe_unused]] const bool kReset = hd::ProcessState::Add(
    "framework/assetbundle/ThreadPool", [] { ThreadPool::SetCompletion(ThreadPool::eCompletion::Auto); });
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

ThreadPool::ThreadPool() : _thread_max(std::max(1, static_cast<int>(std::thread::hardware_concurrency()))) {
    _threads.resize(_thread_max);
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard lock(_queue_lock);
        _stopping = true;
        _thread_queue.clear();
    }
    std::lock_guard lock(_threads_lock);
    for (Slot& slot : _threads)
        if (slot.thread.joinable()) slot.thread.join();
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
    int slot = FreeSlot();
    if (slot < 0) {
        std::unique_lock queue_lock(_queue_lock);
        // A worker marks itself finished only under the queue lock after finding the queue empty,
        // so looking again here cannot miss one that stopped since the first look.
        slot = FreeSlot();
        if (slot < 0) {
            _thread_queue.push_back(std::move(job));
            return;
        }
    }
    StartInSlot(slot, std::move(job));
}

void ThreadPool::StartInSlot(int slot, ThreadQueue job) {
    job.id = slot;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    _threads[slot].finished = finished;
    _threads[slot].thread = std::thread(&ThreadPool::Work, this, slot, std::move(job), finished);
}

void ThreadPool::Work(int slot, ThreadQueue job, std::shared_ptr<std::atomic<bool>> finished) {
    for (;;) {
        if (job.onExecute) job.onExecute(job.parameter);
        std::lock_guard lock(_queue_lock);
        if (_stopping || _thread_queue.empty()) {
            finished->store(true);
            return;
        }
        job = std::move(_thread_queue.front());
        _thread_queue.pop_front();
        job.id = slot;
    }
}

std::size_t ThreadPool::queuedCount() const {
    std::lock_guard lock(_queue_lock);
    return _thread_queue.size();
}

}  // namespace NUK
