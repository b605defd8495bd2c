/*
 * Pins down when coroutines run relative to each other. Co::Run takes a routine's first step
 * itself, and a routine added outside a pass sits out the next one; the expected pass numbers
 * follow from these two rules. Tests advance time with Pass(), a single update of the frame list,
 * or with Frame() and Simulate(), which run whole frames with clocks and the other kinds of list.
 * The last test covers the pool of reusable lists.
 */
#include "framework/routine/Co.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "framework/routine/Co_Extension.h"
#include "framework/routine/ConditionWait.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/ListStack.h"
#include "framework/routine/Wait.h"

using NUK::Co;
using NUK::Co_Extension;
using NUK::Routine;
using eType = NUK::CoroutineManager::eType;

namespace {

// The counter comes in by reference, so done_at gets the pass in which the routine ends. Started
// before pass 1 with passes = 1, it yields at once, sits out pass 1 and ends in pass 2.
Routine WaitPasses(int passes, int& done_at, const int& pass) {
    for (int i = 0; i < passes; ++i) co_yield nullptr;
    done_at = pass;
}

// Never ends by itself, so it runs until it is ended or dropped.
Routine Forever() {
    for (;;) co_yield nullptr;
}

class CoTest : public SceneFixture {
protected:
    // One pass of the frame list, counted.
    void Pass() {
        // Counted before the update, so a routine that reads the counter sees the number of the
        // pass it runs in.
        ++pass;
        NUK::CoroutineManager::instance()->Update();
    }
    int pass = 0;
};

}  // namespace

TEST_F(CoTest, GroupWatcherResumesInThePassTheLastMemberBeforeItEnds) {
    int a_done = -1, b_done = -1, parent_resumed = -1;
    // A lambda's captures live in the lambda object, not in the coroutine, so the object has to
    // outlive the routine made from it.
    auto parent = [&]() -> Routine {
        // The watcher starts a and b, so they stand before it in the list.
        co_yield Co::Run(eType::Update, WaitPasses(1, a_done, pass), WaitPasses(3, b_done, pass));
        parent_resumed = pass;
    };
    Co::Run(parent());
    for (int i = 0; i < 8; ++i) Pass();
    EXPECT_EQ(a_done, 2);  // added outside a pass: waits out pass 1
    // b yields at its start and in passes 2 and 3, then ends in pass 4. The watcher stands behind
    // it and notices in that same pass, so the parent resumes in pass 4 too.
    EXPECT_EQ(b_done, 4);
    EXPECT_EQ(parent_resumed, 4);
}

TEST_F(CoTest, GroupWatcherSeesAMemberBehindItEndOnePassLate) {
    int child_done = -1, member_done = -1, resumed = -1;
    // The member resumes after its child and so moves behind the watcher.
    auto member = [&]() -> Routine {
        co_yield WaitPasses(1, child_done, pass);
        co_yield nullptr;
        member_done = pass;
    };
    auto parent = [&]() -> Routine {
        co_yield Co::Run(eType::Update, member());
        resumed = pass;
    };
    Co::Run(parent());
    // The child ends in pass 2, and the member resumes and yields once more. In pass 3 the watcher
    // is stepped before the member ends, so it learns of the end only in pass 4.
    for (int i = 0; i < 6; ++i) Pass();
    EXPECT_EQ(child_done, 2);
    EXPECT_EQ(member_done, 3);
    EXPECT_EQ(resumed, 4);
}

TEST_F(CoTest, EndEmptiesTheHandleOnlyWhenFound) {
    Routine leaf = Forever();
    auto parent = [&]() -> Routine { co_yield leaf; };
    Routine p = Co::Run(parent());
    // A second copy of the handle: End empties only the variable it is given, so p can still be
    // used to ask whether the routine runs.
    Routine handle = p;
    Co::End(handle, eType::LateUpdate);  // wrong list: not found
    EXPECT_EQ(handle, p);
    Co::End(handle, eType::Update);
    EXPECT_EQ(handle, nullptr);
    // Ending the parent also ends the routine it was waiting for.
    EXPECT_FALSE(Co::IsRun(leaf));
    EXPECT_FALSE(Co::IsRun(p));
}

TEST_F(CoTest, ARoutineStartedRightAfterAnEndedOneRuns) {
    // The new routine is often made where the ended one lay in memory.
    auto counting = [](int& steps) -> Routine {
        for (;;) {
            ++steps;
            co_yield nullptr;
        }
    };
    for (int i = 0; i < 20; ++i) {
        int ended_steps = 0, steps = 0;
        Routine handle = Co::Run(counting(ended_steps));
        // Ending may free the routine's memory for the next one. A leftover mark tied to the old
        // address would then stop the new routine.
        Co::End(handle);
        ASSERT_EQ(handle, nullptr);
        handle = Co::Run(counting(steps));
        Pass();
        Pass();
        EXPECT_TRUE(Co::IsRun(handle)) << "round " << i;
        EXPECT_EQ(steps, 2) << "round " << i;  // at its start and in the second pass (it sits the first one out)
        EXPECT_EQ(ended_steps, 1);
        // The routine refers to counters that go out of scope with this round, so it has to end
        // before they do.
        Co::End(handle);
    }
}

TEST_F(CoTest, IsRunIgnoresTheKindItIsGiven) {
    Routine fixed = Co::Run(Forever(), eType::FixedUpdate);
    for (eType kind : {eType::Update, eType::LateUpdate, eType::FixedUpdate}) EXPECT_TRUE(Co::IsRun(fixed, kind));
    // The manager's own IsRun looks only in the list of the given kind, while Co::IsRun finds the
    // routine whichever kind is asked for.
    EXPECT_TRUE(NUK::CoroutineManager::instance()->IsRun(fixed, eType::FixedUpdate));
    EXPECT_FALSE(NUK::CoroutineManager::instance()->IsRun(fixed, eType::Update));
}

TEST_F(CoTest, EachKindIsSteppedInItsOwnPhase) {
    int update = 0, late = 0, fixed = 0;
    auto counter = [](int& n) -> Routine {
        for (;;) {
            ++n;
            co_yield nullptr;
        }
    };
    Co::Run(counter(update), eType::Update);
    Co::Run(counter(late), eType::LateUpdate);
    Co::Run(counter(fixed), eType::FixedUpdate);
    Simulate(1.0);  // 30 frames, 50 fixed steps
    EXPECT_EQ(update, 1 + 29);  // first step inside Run, then one pass skipped
    EXPECT_EQ(late, 1 + 29);
    EXPECT_EQ(fixed, 1 + 49);
}

TEST_F(CoTest, PauseStopsEveryList) {
    int n = 0;
    auto counter = [&]() -> Routine {
        for (;;) {
            ++n;
            co_yield nullptr;
        }
    };
    Co::Run(counter());
    Frame(3);
    int before = n;
    Co::manager()->isPause = true;
    Frame(5);
    EXPECT_EQ(n, before);
    Co::manager()->isPause = false;
    Frame(1);
    // Exactly one step more: the five paused frames are not made up for afterwards.
    EXPECT_EQ(n, before + 1);
}

TEST_F(CoTest, TimedWaitsFollowTheirClocks) {
    float scaled_done = -1.0f, unscaled_done = -1.0f;
    auto scaled = [&]() -> Routine {
        co_yield NUK::Wait::Seconds(1.0f);
        scaled_done = hd::Time::unscaledTime();
    };
    auto unscaled = [&]() -> Routine {
        co_yield NUK::Wait::SecondsUnscaledTime(1.0f);
        unscaled_done = hd::Time::unscaledTime();
    };
    // At half speed one scaled second lasts 1.0 / 0.5 = 2 real seconds. Both routines note the
    // unscaled clock, so their end times can be compared directly.
    hd::Time::setTimeScale(0.5f);
    Co::Run(scaled());
    Co::Run(unscaled());
    Simulate(3.0);
    // The tolerance of 0.05 s is a little more than one frame at 30 frames per second.
    EXPECT_NEAR(unscaled_done, 1.0f, 0.05f);
    EXPECT_NEAR(scaled_done, 2.0f, 0.05f);
}

TEST_F(CoTest, CompositionRunsInOrder) {
    std::vector<std::string> log;
    auto mark = [&](std::string s) -> Routine {
        log.push_back(s);
        co_yield nullptr;
    };
    // Each mark yields once after logging, so "second" coming after "first", and the action last,
    // shows that each stage waits for the one before it to end.
    Co::Run(Co_Extension::Exe(Co_Extension::Next(mark("first"), mark("second")), [&] { log.push_back("action"); }));
    Frame(4);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "action"}));

    float started = hd::Time::time(), delayed_done = -1.0f;
    Co::Run(Co_Extension::Exe(Co_Extension::Delay(mark("delay"), 0.5f), [&] { delayed_done = hd::Time::time(); }));
    Simulate(1.0);
    EXPECT_GE(delayed_done - started, 0.5f);
    // The extra 0.2 s is six frames at 30 per second, room for the yield in mark and the hand-over
    // between routines.
    EXPECT_LT(delayed_done - started, 0.5f + 0.2f);
}

TEST_F(CoTest, ConditionWaitChecksAtTheFirstStep) {
    bool loading = false;
    Routine w = NUK::ConditionWait::Make([&] { return loading; });
    // Step returns false once the routine has ended. The condition is already false here, so the
    // wait is over at its first step without costing a pass.
    EXPECT_FALSE(w->Step());
    EXPECT_FALSE(w->Step());  // a finished routine stays finished

    loading = true;
    Routine w2 = Co::Run(NUK::ConditionWait::Make([&] { return loading; }));
    Frame(3);
    EXPECT_TRUE(Co::IsRun(w2));
    loading = false;
    // The condition is asked again at each step, so one frame after it turns false is enough.
    Frame(1);
    EXPECT_FALSE(Co::IsRun(w2));
}

TEST_F(CoTest, ListRoutineLinksEveryMemberAndWaitsForAll) {
    hd::GameObject* owner = hd::GameObject::Create("owner");
    int a = -1, b = -1;
    // This overload only wraps the list in a routine. The members start when that routine is
    // itself passed to Run below.
    Routine list = Co::Run(std::vector<Routine>{WaitPasses(1, a, pass), WaitPasses(2, b, pass)}, eType::Update, owner);
    EXPECT_FALSE(Co::IsRun(list));  // not started
    Routine running = Co::Run(list);
    for (int i = 0; i < 6; ++i) Pass();
    EXPECT_GT(b, 0);
    EXPECT_FALSE(Co::IsRun(running));

    // Linked members die with the object.
    int c = -1;
    Co::Run(Co::Run(std::vector<Routine>{WaitPasses(5, c, pass)}, eType::Update, owner));
    owner->SetActive(false);
    // Left alone, the member would end in pass 6 of these 8 and set c. It stays at -1 because
    // deactivating its owner dropped it.
    for (int i = 0; i < 8; ++i) Pass();
    EXPECT_EQ(c, -1);
}

TEST(ListStackTest, ReusesTheMostRecentlyReleasedList) {
    using Pool = NUK::ListStack<int>;
    // The counters belong to the type and may already have been raised elsewhere, so the checks
    // below compare with these starting values. The later check for exactly 2 idle lists needs a
    // pool that had none idle at the start.
    const int created = Pool::listCount();
    const int lent = Pool::activeListCount();
    auto first = Pool::Get();
    auto second = Pool::Get();
    EXPECT_EQ(Pool::listCount(), created + 2);
    EXPECT_EQ(Pool::activeListCount(), lent + 2);
    first->push_back(7);
    // The address is kept because first is moved from when it is released.
    auto* first_raw = first.get();
    Pool::Release(std::move(second));
    // Released last, so it is the next to be lent: the pool works last in, first out.
    Pool::Release(std::move(first));
    EXPECT_EQ(Pool::inactiveListCount(), 2);
    EXPECT_EQ(Pool::activeListCount(), lent);
    auto again = Pool::Get();
    EXPECT_EQ(again.get(), first_raw);
    // The list went back holding a 7, so the pool has to empty it before lending it again.
    EXPECT_TRUE(again->empty());
    EXPECT_EQ(Pool::listCount(), created + 2) << "a pooled list is not counted again";
    EXPECT_EQ(Pool::activeListCount(), lent + 1);
    Pool::Release(std::move(again));
}
