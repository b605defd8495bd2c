#pragma once
// Whole starts of the game in a test: each test gets its own empty data folder, the shipped
// assets, and a cipher and settings record read afresh.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BootRun.h"
#include "platform/io/Paths.h"

class BootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _dir =
            std::filesystem::temp_directory_path() / (std::string("boot_") + info->test_suite_name() + "_" +
                                                      info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        hd::Paths::SetPersistentDataPath(_dir.string());
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    }
    void TearDown() override {
        _run.reset();
        std::filesystem::remove_all(_dir);
    }
    /// A new start of the game, booted (the bot agreeing to the policy) until the main part runs;
    /// the bot answers dialogs but never starts a level.
    BootRun& StartWithBot() { return StartWith(AutoPlayer::eMode::Dialogs); }
    /// The same with the bot playing: it starts levels from the title and races them.
    BootRun& StartWithPlayingBot() { return StartWith(AutoPlayer::eMode::Play); }
    /// A new start with no one to tap: it reaches the main part only if no dialog waits for a player.
    BootRun& StartAlone() { return Boot(std::nullopt); }

    std::unique_ptr<BootRun> _run;
    std::filesystem::path _dir;

private:
    BootRun& StartWith(AutoPlayer::eMode mode) {
        BootRun& run = Boot(mode);
        EXPECT_TRUE(BootRun::InMain());
        return run;
    }
    BootRun& Boot(std::optional<AutoPlayer::eMode> mode) {
        _run.reset();
        _run = std::make_unique<BootRun>(mode);
        _run->UntilMain();
        return *_run;
    }
};
