/*
 * Keeps a set of replaceable callbacks in one shared struct and hands out references to them, so
 * one layer can assign a function that another calls without including it.
 */
#include "screens/ScreenSeams.h"

#include "platform/core/ProcessState.h"

namespace {

struct Seams {
    std::function<NUK::Routine()> in_game_start;
    std::function<void()> spawn_boost;
    std::function<std::optional<int>()> spin_magnification;
    std::function<void()> quit;
};

Seams& All() {
    static Seams seams;
    return seams;
}

// Assigning a fresh Seams empties the callbacks in place, so references handed out earlier stay
// valid.
[[maybe_unused]] const bool kReset = hd::ProcessState::Add("screens/ScreenSeams", [] { All() = Seams{}; });

}  // namespace

std::function<NUK::Routine()>& ScreenSeams::InGameStart() {
    return All().in_game_start;
}
std::function<void()>& ScreenSeams::SpawnBoost() {
    return All().spawn_boost;
}
std::function<std::optional<int>()>& ScreenSeams::SpinMagnification() {
    return All().spin_magnification;
}
std::function<void()>& ScreenSeams::Quit() {
    return All().quit;
}
