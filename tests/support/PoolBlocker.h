#pragma once
// Holds every worker of the thread pool until released, so file reads stay in flight. The state the
// held jobs wait on is shared with them: it outlives the blocker while workers are still waking.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "framework/assetbundle/ThreadPool.h"

class PoolBlocker {
public:
    explicit PoolBlocker(NUK::ThreadPool* pool) {
        for (int i = 0; i < pool->threadMax(); ++i)
            pool->Enqueue({-1, [state = _state](std::any&) {
                               std::unique_lock lock(state->mutex);
                               state->cv.wait(lock, [&] { return state->released; });
                           }, {}});
    }
    ~PoolBlocker() { Release(); }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;
    void Release() {
        {
            std::lock_guard lock(_state->mutex);
            _state->released = true;
        }
        _state->cv.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable cv;
        bool released = false;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};
