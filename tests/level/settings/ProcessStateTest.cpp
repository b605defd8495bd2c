// The process-wide reset reaches every piece of state the settings keep.
#include <gtest/gtest.h>

#include <memory>

#include "ProcessStateCheck.h"
#include "level/settings/GameConstant.h"

namespace {

// Each piece comes with two functions: the first moves it off its start-up value, the second tells
// whether it is back there.
TEST(SettingsStateTest, ResetAllReturnsEverySettingsPieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece(
        "level/", {{"level/settings/GameConstant",
                    [] {
                        auto settings = std::make_shared<GameSettings>();
                        // Adding to the default guarantees a different value, whatever the default
                        // is.
                        settings->MaxCoinNum += 1;
                        GameConstant::SetSettings(settings);
                    },
                    [] { return GameConstant::settings().MaxCoinNum == GameSettings{}.MaxCoinNum; }}});
}

}  // namespace
