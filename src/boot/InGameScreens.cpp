/*
 * Opens the screens between levels on behalf of the level driver. A result or failure screen that
 * cannot be rented is logged and replaced by the title, so the player is not left without a
 * screen.
 */
#include "boot/InGameScreens.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/Log.h"
#include "screens/matching/Menu_Matching.h"
#include "screens/result/LevelEnd.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/result/Menu_Result.h"

void InGameScreens::OpenTitle() {
    LevelEnd::OpenTitle();
}

bool InGameScreens::MatchingSkip() const {
    const Menu_Matching* matching = Menu_Matching::Rent();
    return matching && matching->isSkip();
}

void InGameScreens::OpenResult(eResultType type, int coins) {
    Menu_Result* result = Menu_Result::Rent();
    if (!result) {
        hd::Log::Error("Boot", "no result screen; back to the title");
        OpenTitle();
        return;
    }
    // The driver and the menu each have their own eResultType, so the value is translated;
    // whatever is not Bonus is shown as Normal.
    const auto shown =
        type == eResultType::Bonus ? Menu_Result::eResultType::Bonus : Menu_Result::eResultType::Normal;
    // Started as a routine of its own, so this call does not hand the opening back to the driver,
    // whereas OpenFailure yields it within the routine it returns.
    NUK::Co::Run(result->Open(shown, coins));
}

NUK::Routine InGameScreens::OpenFailure(float progress, int keys_gained) {
    Menu_LevelFailed* failed = Menu_LevelFailed::Rent();
    if (!failed) {
        hd::Log::Error("Boot", "no failure screen; back to the title");
        OpenTitle();
        co_return;
    }
    co_yield failed->Open(progress, keys_gained);
}
