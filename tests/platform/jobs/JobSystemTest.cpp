#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"

using namespace hd;

namespace {
struct LoopCase {
    int workers, count, batch;
};
class ParallelLoopTest : public ::testing::TestWithParam<LoopCase> {};
}  // namespace

TEST_P(ParallelLoopTest, RunsEveryIndexExactlyOnce) {
    const LoopCase c = GetParam();
    JobSystem pool(c.workers);
    std::vector<std::atomic<int>> seen(static_cast<size_t>(c.count));
    std::atomic<int>* counts = seen.data();
    // Twice: the pool runs a loop it has not seen on the caller, and may hand it out later.
    for (int round = 1; round <= 2; ++round) {
        pool.Schedule(c.count, c.batch, [counts](int i) { counts[i].fetch_add(1); }).Complete();
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(seen[static_cast<size_t>(i)].load(), round) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ParallelLoopTest,
                         ::testing::Values(LoopCase{0, 0, 1}, LoopCase{0, 37, 4}, LoopCase{1, 1, 1}, LoopCase{3, 10, 3},
                                           LoopCase{4, 1000, 7}, LoopCase{4, 1000, 1000}, LoopCase{7, 1001, 10},
                                           LoopCase{7, 5000, 1}),
                         [](const auto& info) {
                             const LoopCase& c = info.param;
                             return std::to_string(c.workers) + "Workers" + std::to_string(c.count) + "By" +
                                    std::to_string(c.batch);
                         });

TEST(JobSystemTest, ALoopSeenForTheFirstTimeRunsOnTheCallingThread) {
    JobSystem pool(4);
    constexpr int kCount = 400;
    std::vector<std::thread::id> ran(kCount);
    std::thread::id* out = ran.data();
    pool.Schedule(kCount, 10, [out](int i) { out[i] = std::this_thread::get_id(); }).Complete();
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(ran[static_cast<size_t>(i)], std::this_thread::get_id()) << i;
}

TEST(JobSystemTest, LoopsInNestedAwakeScopesAndAfterThem) {
    JobSystem pool(5);
    constexpr int kCount = 3000;
    NativeArray<int> first(kCount), second(kCount);
    int* a = first.data();
    int* b = second.data();
    for (int round = 0; round < 30; ++round) {
        JobSystem::AwakeScope outer(pool);
        JobHandle h1 = pool.Schedule(kCount, 20, [a, round](int i) { a[i] = i + round; });
        {
            JobSystem::AwakeScope inner(pool);
            pool.Schedule(kCount, 10, [a, b](int i) { b[i] = 2 * a[i]; }, h1).Complete();
        }
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(b[i], 2 * (i + round)) << round;
    }
    // Outside any scope the workers go back to sleep; loops still run.
    pool.Schedule(kCount, 10, [b](int i) { b[i] = -i; }).Complete();
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(b[i], -i);
}

// Scopes opening at a steady pace, as fixed steps do, make the sleepers wake ahead of the next
// one by themselves. Loops give the same results whether the next scope comes as expected, much
// later (the early risers give up and sleep again) or never (the pool still shuts down).
TEST(JobSystemTest, LoopsAroundExpectedScopesThatComeLateOrNever) {
    constexpr int kCount = 2000;
    for (int workers : {1, 4}) {
        JobSystem pool(workers);
        NativeArray<int> out(kCount);
        int* o = out.data();
        for (int round = 0; round < 12; ++round) {
            // Steady 2 ms steps with a second step right after some (two in one frame), one
            // 10 ms late, then steady again.
            if (round % 3 != 2) std::this_thread::sleep_for(std::chrono::milliseconds(round == 6 ? 12 : 2));
            JobSystem::AwakeScope awake(pool);
            pool.Schedule(kCount, 25, [o, round](int i) { o[i] = i * 3 + round; }).Complete();
            for (int i = 0; i < kCount; ++i) ASSERT_EQ(o[i], i * 3 + round) << workers << " workers, round " << round;
        }
        // The next expected scope never opens: a loop outside any scope, then the pool goes away.
        pool.Schedule(kCount, 25, [o](int i) { o[i] = -i; }).Complete();
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(o[i], -i) << workers << " workers";
    }
}

TEST(JobSystemTest, ChunksHoldBatchSizeContiguousIndices) {
    JobSystem pool(4);
    constexpr int kCount = 1003, kBatch = 10;
    std::vector<std::thread::id> ran(kCount);
    NativeArray<float> sink(kCount);
    std::thread::id* out = ran.data();
    float* work = sink.data();
    // Work enough to be handed out once the pool has seen the loop.
    auto body = [out, work](int i) {
        float x = static_cast<float>(i);
        for (int k = 0; k < 200; ++k) x = std::sin(x) * 1.0001f + 0.5f;
        work[i] = x;
        out[i] = std::this_thread::get_id();
    };
    for (int round = 0; round < 3; ++round) {
        pool.Schedule(kCount, kBatch, body).Complete();
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(ran[static_cast<size_t>(i)], ran[static_cast<size_t>(i - i % kBatch)]) << round << " " << i;
    }
}

TEST(JobSystemTest, DependentJobSeesItsDependencyFinished) {
    JobSystem pool(6);
    constexpr int kCount = 4096;
    NativeArray<int> first(kCount), second(kCount);
    int* a = first.data();
    int* b = second.data();
    for (int round = 0; round < 50; ++round) {
        JobHandle h1 = pool.Schedule(kCount, 8, [a, round](int i) { a[i] = i * 3 + round; });
        JobHandle h2 = pool.Schedule(kCount, 64, [a, b](int i) { b[i] = a[kCount - 1 - i] + 1; }, h1);
        h2.Complete();
        EXPECT_TRUE(h1.IsCompleted());
        for (int i = 0; i < kCount; ++i) ASSERT_EQ(b[i], (kCount - 1 - i) * 3 + round + 1) << round;
    }
}

TEST(JobSystemTest, MoreJobsInFlightThanSlotsStillAllRun) {
    JobSystem pool(2);
    constexpr int kJobs = JobSystem::kMaxJobs * 3;
    std::vector<std::atomic<int>> sums(kJobs);
    std::vector<JobHandle> handles;
    for (int j = 0; j < kJobs; ++j) {
        std::atomic<int>* sum = &sums[static_cast<size_t>(j)];
        handles.push_back(pool.Schedule(100, 7, [sum](int i) { sum->fetch_add(i); }));
    }
    for (JobHandle& h : handles) h.Complete();
    for (int j = 0; j < kJobs; ++j) EXPECT_EQ(sums[static_cast<size_t>(j)].load(), 4950) << j;
}

TEST(JobSystemTest, ParallelForOnTheDefaultPoolAndEmptyHandles) {
    EXPECT_GE(JobSystem::Default().threadCount(), 1);
    NativeArray<float> out(777);
    float* p = out.data();
    ParallelFor(777, 10, [p](int i) { p[i] = static_cast<float>(i) * 0.5f; });
    for (int i = 0; i < 777; ++i) ASSERT_EQ(out[i], static_cast<float>(i) * 0.5f);
    JobHandle none;
    EXPECT_TRUE(none.IsCompleted());
    none.Complete();
}

TEST(NativeArrayTest, AllocatedZeroedAndDisposed) {
    struct Record {
        int a;
        float b;
        bool c;
    };
    NativeArray<Record> array(64);
    ASSERT_TRUE(array.IsCreated());
    EXPECT_EQ(array.Length(), 64);
    for (int i = 0; i < 64; ++i) EXPECT_TRUE(array[i].a == 0 && array[i].b == 0.0f && !array[i].c);
    array.Dispose();
    EXPECT_FALSE(array.IsCreated());
    EXPECT_EQ(array.Length(), 0);
}
