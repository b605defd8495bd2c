#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

#include "SceneFixture.h"
#include "framework/assetbundle/AsyncJob.h"
#include "framework/assetbundle/ThreadPool.h"

class ThreadPoolTest : public SceneFixture {};

TEST_F(ThreadPoolTest, MoreJobsThanSlotsAllRunOnce) {
    auto* pool = NUK::ThreadPool::instance();
    std::atomic<int> done{0};
    std::mutex mutex;
    std::set<int> parameters;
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
    EXPECT_FALSE(last->Step());
    EXPECT_EQ(last->result(), 7);
    NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Auto);
    for (int i = 0; i < 2000 && done < jobs; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(done.load(), jobs);
    EXPECT_EQ(static_cast<int>(parameters.size()), jobs) << "every job got its own parameter";
    EXPECT_EQ(pool->queuedCount(), 0u);
}

TEST_F(ThreadPoolTest, PollingNeverWaitsForAJob) {
    NUK::ThreadPool::SetCompletion(NUK::ThreadPool::eCompletion::Poll);
    std::atomic<bool> go{false};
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
