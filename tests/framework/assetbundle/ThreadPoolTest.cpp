/*
 * Drives the thread pool with more jobs than it has slots, polls a job that cannot finish yet, and
 * tears the pool down while its jobs hang. The completion mode decides what Step does with an
 * unfinished job: under Block it waits for the end, under Poll it returns true at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "PoolBlocker.h"
#include "SceneFixture.h"
#include "framework/assetbundle/AsyncJob.h"
#include "framework/assetbundle/ThreadPool.h"
#include "platform/core/Log.h"

class ThreadPoolTest : public SceneFixture {};

TEST_F(ThreadPoolTest, MoreJobsThanSlotsAllRunOnce) {
    auto* pool = NUK::ThreadPool::instance();
    std::atomic<int> done{0};
    std::mutex mutex;
    std::set<int> parameters;
    // Four full rounds and three more, so jobs have to queue: with 4 slots this makes 19 jobs, of
    // which 15 find no slot at first.
    const int jobs = pool->threadMax() * 4 + 3;
    std::vector<std::shared_ptr<NUK::AsyncJob<int>>> waits;
    for (int i = 0; i < jobs; ++i) {
        pool->Enqueue({-1, [&](std::any& parameter) {
                           std::lock_guard lock(mutex);
                           parameters.insert(std::any_cast<int>(parameter));
                           ++done;
                       }, i});
    }
    // A job after them all finishes only once a slot has come free for it.
    auto last = NUK::AsyncJob<int>::Start([] { return 7; });
    NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Block);
    // This single Step waits until the job is done; false means there is nothing left to step.
    EXPECT_FALSE(last->Step());
    EXPECT_EQ(last->result(), 7);
    NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Auto);
    ASSERT_TRUE(pool->WaitIdle(std::chrono::seconds(30)));
    EXPECT_EQ(done.load(), jobs);
    EXPECT_EQ(static_cast<int>(parameters.size()), jobs) << "every job got its own parameter";
    EXPECT_EQ(pool->queuedCount(), 0u);
}

TEST_F(ThreadPoolTest, PollingNeverWaitsForAJob) {
    NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Poll);
    std::atomic<bool> go{false};
    // The job spins until go is set further down, so the first Step is certain to find it
    // unfinished.
    auto job = NUK::AsyncJob<int>::Start([&] {
        while (!go) std::this_thread::yield();
        return 1;
    });
    EXPECT_TRUE(job->Step());
    EXPECT_FALSE(job->isDone());
    go = true;
    while (job->Step()) std::this_thread::yield();
    EXPECT_EQ(job->result(), 1);
}

TEST_F(ThreadPoolTest, ShutdownReportsAJobThatNeverEndsInsteadOfHangingOnIt) {
    // Static because the sink lambda captures nothing; cleared because a static keeps its content
    // when the case is repeated.
    static std::vector<std::string> errors;
    errors.clear();
    hd::Log::SetSink([](hd::eLogLevel level, std::string_view tag, std::string_view) {
        if (level == hd::eLogLevel::Error) errors.emplace_back(tag);
    });
    NUK::ThreadPool::SetShutdownTimeout(std::chrono::milliseconds(50));
    PoolBlocker never_ends(NUK::ThreadPool::instance());
    // The world's teardown (on this thread, as the scene requires) destroys the pool; it must come
    // back while the jobs still hang. A rescuer lets the jobs go if it does not, so a failure ends.
    std::mutex mutex;
    std::condition_variable returned_cv;
    bool returned = false;
    bool rescued = false;
    std::thread rescuer([&] {
        std::unique_lock lock(mutex);
        // wait_for gives false only if the flag is still unset after 20 seconds. The predicate
        // also covers a teardown that returned before this thread began to wait.
        rescued = !returned_cv.wait_for(lock, std::chrono::seconds(20), [&] { return returned; });
        never_ends.Release();
    });
    RestartEngine();
    {
        std::lock_guard lock(mutex);
        returned = true;
    }
    returned_cv.notify_all();
    // The join makes the write to rescued visible to the check below.
    rescuer.join();
    hd::Log::SetSink(nullptr);
    EXPECT_FALSE(rescued) << "the shutdown waited for a job that never ends";
    EXPECT_EQ(errors, std::vector<std::string>{"ThreadPool"});
}
