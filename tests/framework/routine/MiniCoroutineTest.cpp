/*
 * Steps MiniCoroutine lists by hand with Add, Run and Stop and checks what each call made the
 * routines do. Most routines write to a shared Log, so the order of its entries is the order of
 * the steps, while runNum and slots show who still holds a place. Add already runs a routine up to
 * its first real wait, and a routine added outside a pass is skipped by the next Run. That is why
 * many tests call Run twice before they expect a second step.
 */
#include "framework/routine/MiniCoroutine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"

using NUK::MiniCoroutine;
using NUK::Routine;

namespace {

using Log = std::vector<std::string>;

// Logs "<name><n>" at each of its steps and waits one pass between them, `steps` times.
Routine Waiter(Log& log, std::string name, int steps) {
    for (int i = 1; i <= steps; ++i) {
        log.push_back(name + std::to_string(i));
        co_yield nullptr;
    }
    log.push_back(name + "-end");
}

// Never finishes, so it leaves a list only by being stopped or dropped, and every step adds one
// log entry that can be counted.
Routine Forever(Log& log, std::string name) {
    for (;;) {
        log.push_back(name);
        co_yield nullptr;
    }
}

// P2 is logged only once the child has finished, which marks the moment the parent resumes. The
// endless loop afterwards keeps the parent in the list, so its slot can still be inspected.
Routine Parent(Log& log, Routine child) {
    log.push_back("P1");
    co_yield child;
    log.push_back("P2");
    for (;;) co_yield nullptr;
}

// Reads only the first runNum() entries, as the array itself can be longer (see the doubling
// test). Raw pointers are enough to compare identity and order, but they keep no routine alive.
std::vector<NUK::IRoutine*> Slots(const MiniCoroutine& list) {
    std::vector<NUK::IRoutine*> out;
    for (int i = 0; i < list.runNum(); ++i) out.push_back(list.slots()[i].get());
    return out;
}

// The scene behind SceneFixture is needed for the linked-object test, which creates a GameObject
// and flushes world().
class MiniCoroutineTest : public SceneFixture {};

}  // namespace

TEST_F(MiniCoroutineTest, RoutineWithoutYieldRunsInsideAddAndTakesNoSlot) {
    MiniCoroutine list(8);
    Log log;
    // With 0 steps the loop body is skipped, so the routine ends before its first co_yield and Add
    // has nothing left to place.
    Routine r = Waiter(log, "a", 0);
    EXPECT_EQ(list.Add(r, nullptr), r);
    EXPECT_EQ(log, (Log{"a-end"}));
    EXPECT_EQ(list.runNum(), 0);
}

TEST_F(MiniCoroutineTest, ZeroSecondWaitContinuesWithinTheSameStep) {
    MiniCoroutine list(8);
    Log log;
    auto body = [](Log& l) -> Routine {
        l.push_back("before");
        co_yield NUK::Wait::Seconds(0.0f);
        l.push_back("after");
        co_yield nullptr;
    };
    list.Add(body(log), nullptr);
    // Both entries are there before any Run, so Add itself carried the routine past the wait. The
    // plain co_yield after it is what leaves the routine in a slot.
    EXPECT_EQ(log, (Log{"before", "after"}));
    EXPECT_EQ(list.runNum(), 1);
}

TEST_F(MiniCoroutineTest, AddedOutsideAPassWaitsOutTheNextPass) {
    MiniCoroutine list(8);
    Log log;
    list.Add(Waiter(log, "a", 3), nullptr);
    EXPECT_EQ(log, (Log{"a1"}));
    list.Run();  // still in the added-set
    EXPECT_EQ(log, (Log{"a1"}));
    list.Run();
    EXPECT_EQ(log, (Log{"a1", "a2"}));
}

TEST_F(MiniCoroutineTest, AddedDuringItsListsPassTakesItsSecondStepInTheNextPass) {
    MiniCoroutine list(8);
    Log log;
    Routine late;
    // The coroutine reaches its captures through the lambda object, so the lambda is a named local
    // that lives on while the list resumes the routine. Calling a temporary lambda would leave
    // those references dangling after the first suspension.
    auto starter = [&]() -> Routine {
        co_yield nullptr;
        late = list.Add(Waiter(log, "b", 3), nullptr);
        for (;;) co_yield nullptr;
    };
    list.Add(starter(), nullptr);
    list.Run();  // starter skipped (added-set)
    list.Run();  // starter adds b: b1
    // Add ran b's first step on the spot, and the rest of the same pass did not step it again.
    EXPECT_EQ(log, (Log{"b1"}));
    list.Run();
    EXPECT_EQ(log, (Log{"b1", "b2"}));
}

TEST_F(MiniCoroutineTest, ParentResumesInThePassItsChildFinishesAndGoesToTheEnd) {
    MiniCoroutine list(8);
    Log log;
    Routine x = Forever(log, "X");
    list.Add(x, nullptr);
    Routine child = Waiter(log, "C", 1);
    Routine parent = Parent(log, child);
    list.Add(parent, nullptr);
    // Add runs the parent up to its co_yield and then the child's first step, all in one call.
    EXPECT_EQ(log, (Log{"X", "P1", "C1"}));
    // Only the innermost routine holds a slot.
    EXPECT_EQ(Slots(list), (std::vector<NUK::IRoutine*>{x.get(), child.get()}));

    list.Run();  // both were added outside a pass: nothing steps
    EXPECT_EQ(log.size(), 3u);
    list.Run();
    // In this pass X steps, the child runs out of its loop and logs C-end, and the parent goes on
    // to P2 without waiting for another Run.
    EXPECT_EQ(log, (Log{"X", "P1", "C1", "X", "C-end", "P2"}));
    EXPECT_EQ(Slots(list), (std::vector<NUK::IRoutine*>{x.get(), parent.get()}));
}

TEST_F(MiniCoroutineTest, ChainThatNeverWaitsCompletesInOnePass) {
    MiniCoroutine list(8);
    Log log;
    auto leaf = [](Log& l) -> Routine {
        l.push_back("leaf");
        co_return;
    };
    auto middle = [&](Log& l) -> Routine {
        co_yield nullptr;
        co_yield leaf(l);
        l.push_back("middle");
    };
    auto top = [&](Log& l) -> Routine {
        co_yield middle(l);
        l.push_back("top");
    };
    list.Add(top(log), nullptr);
    // The first Run skips the new routine. In the second, middle resumes, leaf ends without
    // yielding, and middle and then top run to their ends, which frees the slot.
    list.Run();
    list.Run();
    EXPECT_EQ(log, (Log{"leaf", "middle", "top"}));
    EXPECT_EQ(list.runNum(), 0);
}

TEST_F(MiniCoroutineTest, StopOnParentStopsTheChainButAGrandparentCannotBeStopped) {
    MiniCoroutine list(8);
    Log log;
    Routine leaf = Forever(log, "leaf");
    Routine mid = Parent(log, leaf);
    Routine top = Parent(log, mid);
    list.Add(top, nullptr);
    ASSERT_TRUE(list.IsExsits(top));

    // Stop takes the handle by reference and empties it on success, so it gets a copy and the
    // originals stay usable for the later checks. Here leaf holds the slot, mid is its parent and
    // top is one level too far up to be found.
    Routine grandparent_handle = top;
    EXPECT_FALSE(list.Stop(grandparent_handle));
    EXPECT_EQ(grandparent_handle, top);  // left as it was
    EXPECT_TRUE(list.IsExsits(leaf));

    Routine parent_handle = mid;
    EXPECT_TRUE(list.Stop(parent_handle));
    EXPECT_EQ(parent_handle, nullptr);
    EXPECT_FALSE(list.IsExsits(leaf));
    EXPECT_FALSE(list.IsExsits(mid));
    EXPECT_FALSE(list.IsExsits(top));

    // The stopped slot still counts until a pass meets it empty; no routine of the chain resumes.
    EXPECT_EQ(list.runNum(), 1);
    // Two passes are needed for this check, because the first Run after an outside Add steps
    // nothing even when the routine is alive.
    size_t steps = log.size();
    list.Run();
    list.Run();
    EXPECT_EQ(log.size(), steps);
    EXPECT_EQ(list.runNum(), 0);
}

TEST_F(MiniCoroutineTest, StopOfAnEmptyOrUnknownHandleReportsNotFound) {
    MiniCoroutine list(8);
    Log log;
    Routine empty;
    EXPECT_FALSE(list.Stop(empty));
    Routine stranger = Forever(log, "s");
    // A routine that was never added is not found, and its handle is left set.
    EXPECT_FALSE(list.Stop(stranger));
    EXPECT_NE(stranger, nullptr);
}

TEST_F(MiniCoroutineTest, RoutineThatStopsItselfDuringItsStepEndsCleanly) {
    MiniCoroutine list(8);
    Log log;
    Routine self;
    auto body = [&]() -> Routine {
        co_yield nullptr;
        log.push_back("stopping");
        // Stop empties only this copy, so self still refers to the routine while its body is
        // running. The step goes on to the next co_yield and is not resumed after it.
        Routine handle = self;
        list.Stop(handle);
        co_yield nullptr;
        log.push_back("never");
    };
    self = body();
    list.Add(self, nullptr);
    list.Run();
    list.Run();
    self.reset();
    list.Run();
    EXPECT_EQ(log, (Log{"stopping"}));
    EXPECT_EQ(list.runNum(), 0);
}

TEST_F(MiniCoroutineTest, YieldingARoutineNestedElsewhereCountsAsWaitingAPass) {
    MiniCoroutine list(8);
    Log log;
    Routine shared = Forever(log, "shared");
    list.Add(Parent(log, shared), nullptr);  // shared is now nested under this parent
    int second_steps = 0;
    auto other = [&]() -> Routine {
        for (;;) {
            ++second_steps;
            co_yield shared;
        }
    };
    Routine o = other();
    list.Add(o, nullptr);
    list.Run();
    list.Run();
    list.Run();
    // One step comes from Add, none from the first Run, which skips the new routine, and one from
    // each of the two Runs after it: 1 + 0 + 2 = 3.
    EXPECT_EQ(second_steps, 3);  // stepped on each pass, never suspended
    EXPECT_TRUE(list.IsExsits(o));
}

TEST_F(MiniCoroutineTest, FullArrayDoublesAndKeepsSlotOrder) {
    MiniCoroutine list(512);
    Log log;
    std::vector<Routine> all;
    // 513 is one more than the starting size, so the last Add is the one that forces the array
    // from 512 to 1024.
    for (int i = 0; i < 513; ++i) {
        all.push_back(Forever(log, "r"));
        list.Add(all.back(), nullptr);
    }
    EXPECT_EQ(list.slots().size(), 1024u);
    EXPECT_EQ(list.runNum(), 513);
    for (int i = 0; i < 513; ++i) EXPECT_EQ(list.slots()[i], all[i]);
}

TEST_F(MiniCoroutineTest, CompactionKeepsTheOrderOfTheSurvivors) {
    MiniCoroutine list(8);
    Log log;
    Routine a = Forever(log, "a"), b = Waiter(log, "b", 1), c = Forever(log, "c"), d = Waiter(log, "d", 1),
            e = Forever(log, "e");
    for (auto& r : {a, b, c, d, e}) list.Add(r, nullptr);
    list.Run();
    list.Run();  // b and d finish
    // The slots were a, b, c, d, e. Removing b and d closes the gaps without moving a survivor
    // past another.
    EXPECT_EQ(Slots(list), (std::vector<NUK::IRoutine*>{a.get(), c.get(), e.get()}));
}

TEST_F(MiniCoroutineTest, LinkedObjectDeactivatedOrDestroyedDropsTheChainForGood) {
    struct Case {
        const char* what;
        bool destroy;
    };
    for (const Case& c : {Case{"deactivated", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.what);
        MiniCoroutine list(8);
        Log log;
        hd::GameObject* owner = hd::GameObject::Create("owner");
        Routine leaf = Forever(log, "leaf");
        list.Add(Parent(log, leaf), owner);  // the link sits on the parent, not on the slot's routine
        list.Run();
        list.Run();
        EXPECT_EQ(log, (Log{"P1", "leaf", "leaf"}));
        if (c.destroy) {
            hd::Destroy(owner);
            world().FlushDestroyed();
        } else {
            owner->SetActive(false);
        }
        list.Run();
        // Switching the owner on again before the last pass shows that the chain was dropped and
        // not merely paused.
        if (!c.destroy) owner->SetActive(true);
        list.Run();
        EXPECT_EQ(log, (Log{"P1", "leaf", "leaf"}));
        EXPECT_FALSE(list.IsExsits(leaf));
        if (!c.destroy) hd::Destroy(owner);
    }
}

TEST_F(MiniCoroutineTest, RunningTestCoversAncestorsAndTheLastYieldedValue) {
    MiniCoroutine list(8);
    Log log;
    Routine leaf = Forever(log, "leaf");
    Routine parent = Parent(log, leaf);
    list.Add(parent, nullptr);
    EXPECT_TRUE(list.IsExsits(leaf));
    EXPECT_TRUE(list.IsExsits(parent));
    EXPECT_FALSE(list.IsExsits(Routine{}));
    EXPECT_FALSE(list.IsExsits(Forever(log, "stranger")));
}
