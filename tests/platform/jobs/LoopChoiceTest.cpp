#include <gtest/gtest.h>

#include <utility>

#include "platform/jobs/LoopChoice.h"

using namespace hd;

namespace {
constexpr int kCount = 500;
constexpr float kFloor = 3000.0f;

// The ways chosen for `runs` runs when every inline run takes `inline_ns` and every shared one
// `shared_ns` per index: how many were handed out.
int HandedOut(LoopChoice& choice, int runs, float inline_ns, float shared_ns) {
    int shared = 0;
    for (int r = 0; r < runs; ++r) {
        const bool out = choice.HandOut(kCount, kFloor);
        shared += out;
        choice.Record(out, out ? shared_ns : inline_ns);
    }
    return shared;
}
}  // namespace

TEST(LoopChoiceTest, EachWayRunsTwiceFirstAndKeepsItsFasterRun) {
    LoopChoice choice;
    // Inline twice, then handed out twice; each way's first run is a cold one.
    const std::pair<bool, float> first_runs[] = {{false, 90.0f}, {false, 60.0f}, {true, 120.0f}, {true, 20.0f}};
    for (const auto& [handed_out, ns] : first_runs) {
        EXPECT_EQ(choice.HandOut(kCount, kFloor), handed_out) << ns;
        choice.Record(handed_out, ns);
    }
    EXPECT_FLOAT_EQ(choice.inlineNs(), 60.0f);
    EXPECT_FLOAT_EQ(choice.sharedNs(), 20.0f);
    // The cold first run does not make the faster way look far behind: it is simply taken.
    EXPECT_EQ(HandedOut(choice, 15, 60.0f, 20.0f), 15);
}

TEST(LoopChoiceTest, AColdFirstHandOutDoesNotKeepTheSiteInline) {
    // The workers' first run of a site takes ten times their usual: threads waking, caches cold.
    LoopChoice choice;
    bool first_shared = true;
    int shared = 0;
    for (int r = 0; r < 100; ++r) {
        const bool out = choice.HandOut(kCount, kFloor);
        shared += out;
        choice.Record(out, out ? (std::exchange(first_shared, false) ? 200.0f : 20.0f) : 60.0f);
    }
    EXPECT_GE(shared, 90);
}

TEST(LoopChoiceTest, WorkBelowTheFloorStaysInlineWithoutProbes) {
    LoopChoice choice;
    choice.Record(false, 5.0f);  // 500 indices: 2.5 us, less than handing out costs
    EXPECT_EQ(HandedOut(choice, 100, 5.0f, 1.0f), 0);
    EXPECT_LT(choice.sharedNs(), 0.0f);
}

TEST(LoopChoiceTest, PicksTheFasterWayAndProbesTheOtherNowAndThen) {
    struct Case {
        float inline_ns, shared_ns;
        bool shared_faster;
        uint32_t probe_every;  // a way far behind is tried only rarely
    };
    for (const Case c : {Case{60.0f, 40.0f, true, LoopChoice::kProbeEvery},
                         Case{60.0f, 20.0f, true, LoopChoice::kProbeRarely},
                         Case{40.0f, 60.0f, false, LoopChoice::kProbeEvery},
                         Case{20.0f, 60.0f, false, LoopChoice::kProbeRarely}}) {
        LoopChoice choice;
        HandedOut(choice, 2 * static_cast<int>(LoopChoice::kFirstRuns), c.inline_ns, c.shared_ns);  // both measured
        const int runs = 2 * static_cast<int>(LoopChoice::kProbeRarely);
        const int shared = HandedOut(choice, runs, c.inline_ns, c.shared_ns);
        const int probes = runs / static_cast<int>(c.probe_every);
        EXPECT_EQ(shared, c.shared_faster ? runs - probes : probes) << c.inline_ns << " vs " << c.shared_ns;
    }
}

TEST(LoopChoiceTest, FollowsALoadThatMakesTheSharedWaySlower) {
    LoopChoice choice;
    HandedOut(choice, 20, 60.0f, 20.0f);
    // The workers now wait for cores: the probes of the inline way show it has become the faster.
    HandedOut(choice, 8 * static_cast<int>(LoopChoice::kProbeRarely), 60.0f, 200.0f);
    EXPECT_GT(choice.sharedNs(), choice.inlineNs());
    EXPECT_FALSE(choice.HandOut(kCount, kFloor));
    // And back once the load is gone again (the shared way's probes see it).
    HandedOut(choice, 8 * static_cast<int>(LoopChoice::kProbeRarely), 60.0f, 20.0f);
    EXPECT_LT(choice.sharedNs(), choice.inlineNs());
    EXPECT_TRUE(choice.HandOut(kCount, kFloor));
}

TEST(LoopChoiceTest, ADescheduledRunMovesTheEstimateOnlySoFar) {
    LoopChoice choice;
    HandedOut(choice, 2 * static_cast<int>(LoopChoice::kFirstRuns), 60.0f, 20.0f);
    choice.Record(true, 20000.0f);  // a worker lost its core for 10 ms
    EXPECT_LT(choice.sharedNs(), 60.0f);
    // Nor does one among the first runs.
    LoopChoice fresh;
    HandedOut(fresh, static_cast<int>(LoopChoice::kFirstRuns), 60.0f, 20.0f);
    fresh.Record(true, 20000.0f);
    fresh.Record(true, 20.0f);
    EXPECT_FLOAT_EQ(fresh.sharedNs(), 20.0f);
}
