#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/assetbundle/ThreadPool.h"
#include "framework/routine/IRoutine.h"

namespace NUK {

/// Work done on the thread pool, waited on as a routine: yield it, then read result(). The work
/// must not touch scene objects; it hands its value back through the job.
template <class T>
class AsyncJob final : public PlainRoutine {
public:
    static std::shared_ptr<AsyncJob> Start(std::function<T()> work) {
        auto job = std::make_shared<AsyncJob>();
        ThreadPool::instance()->Enqueue({-1, [job, work = std::move(work)](std::any&) { job->Finish(work()); }, {}});
        return job;
    }

    /// True while the work runs (see ThreadPool::eCompletion for when a step waits for it).
    bool Step() override {
        std::unique_lock lock(_mutex);
        if (!_value && ThreadPool::blocksForCompletion()) _done.wait(lock, [this] { return _value.has_value(); });
        return !_value.has_value();
    }
    bool isDone() const {
        std::lock_guard lock(_mutex);
        return _value.has_value();
    }
    /// The work's value; only once done.
    T& result() {
        std::lock_guard lock(_mutex);
        return *_value;
    }

private:
    void Finish(T value) {
        {
            std::lock_guard lock(_mutex);
            _value.emplace(std::move(value));
        }
        _done.notify_all();
    }
    mutable std::mutex _mutex;
    std::condition_variable _done;
    std::optional<T> _value;
};

}  // namespace NUK
