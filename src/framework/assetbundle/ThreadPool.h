#pragma once
#include <any>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/part/Singleton.h"

namespace NUK {

/// Runs jobs on worker threads: one thread per slot, hd::WorkerThreads::count() slots; a job that
/// finds every slot busy waits in the queue and takes the slot of the next job to finish.
class ThreadPool final : public Singleton<ThreadPool> {
public:
    static constexpr std::string_view kFullName = "NUK.ThreadPool";

    struct ThreadQueue {
        /// The slot the job runs in; set by Enqueue.
        int id = -1;
        std::function<void(std::any& parameter)> onExecute;
        std::any parameter;
    };

    /// How a routine waiting on a job notices its end (see AsyncJob).
    enum class eCompletion {
        Auto,   // Block on a virtual clock (headless runs, tests), Poll with a real one
        Poll,   // look once a pass; the frame never waits for a worker
        Block,  // wait for the job at the first look, so results land in a predictable frame
    };
    static void SetCompletion(eCompletion completion) { s_completion = completion; }
    static bool blocksForCompletion();

    ThreadPool();
    /// Waits for the running jobs (queued ones are dropped), but at most shutdownTimeout(): a job
    /// still running then is reported and its thread left to finish on its own.
    ~ThreadPool() override;

    /// Starts the job in the first free slot (a stopped thread there is joined first) or queues it.
    void Enqueue(ThreadQueue job);
    int threadMax() const { return _thread_max; }
    /// Jobs waiting for a slot.
    std::size_t queuedCount() const;
    /// Waits until no job runs or waits; false if that did not happen within the timeout.
    bool WaitIdle(std::chrono::milliseconds timeout) const;

    /// How long the shutdown waits for running jobs (5 s unless set).
    static constexpr std::chrono::milliseconds kDefaultShutdownTimeout{5000};
    static std::chrono::milliseconds shutdownTimeout() { return s_shutdown_timeout.load(); }
    static void SetShutdownTimeout(std::chrono::milliseconds timeout) { s_shutdown_timeout = timeout; }

private:
    // What the workers touch, shared with them so that a thread left running outlives the pool safely.
    struct Shared {
        mutable std::mutex lock;
        std::condition_variable idle;
        std::deque<ThreadQueue> queue;
        int busy = 0;  // jobs running or queued
        bool stopping = false;
    };
    struct Slot {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    int FreeSlot();  // under _threads_lock
    void StartInSlot(int slot, ThreadQueue job);
    static void Work(std::shared_ptr<Shared> shared, int slot, ThreadQueue job,
                     std::shared_ptr<std::atomic<bool>> finished);

    static inline std::atomic<eCompletion> s_completion{eCompletion::Auto};
    static inline std::atomic<std::chrono::milliseconds> s_shutdown_timeout{kDefaultShutdownTimeout};

    int _thread_max;
    std::vector<Slot> _threads;
    std::mutex _threads_lock;
    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
};

}  // namespace NUK
