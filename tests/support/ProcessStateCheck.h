#pragma once
// Proves that the process-wide reset reaches every piece of state a layer registers: each piece
// is moved away from its start-up value, ProcessState::ResetAll runs, and each must be back.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ProcessState.h"

struct StatePiece {
    std::string name;               // as registered: "platform/io/Paths"
    std::function<void()> change;   // moves the piece away from its start-up value
    std::function<bool()> atStart;  // whether it holds its start-up value again
};

/// Each registration whose name starts with `prefix` has a row in `pieces` and the other way
/// round, and ResetAll returns every row to its start-up value. Rows are checked in order, so a
/// check that builds an engine (which resets the clock itself) goes after the clock's row.
inline void ExpectResetReachesEveryPiece(std::string_view prefix, const std::vector<StatePiece>& pieces) {
    std::set<std::string> registered, listed;
    for (std::string_view name : hd::ProcessState::names())
        if (name.starts_with(prefix)) registered.emplace(name);
    for (const StatePiece& p : pieces) listed.insert(p.name);
    EXPECT_EQ(registered, listed) << "a registered reset without a row here, or a row without its reset";

    // A change that does not show would make the check after the reset prove nothing.
    for (const StatePiece& p : pieces) {
        p.change();
        EXPECT_FALSE(p.atStart()) << p.name << ": the change does not show";
    }
    for (const StatePiece& p : pieces) p.change();  // the checks above may have undone some
    hd::ProcessState::ResetAll();
    for (const StatePiece& p : pieces)
        EXPECT_TRUE(p.atStart()) << p.name << " is not back at its start-up value";
}
