#pragma once
// Whole starts of the game in a test: each test gets its own empty data folder, the shipped
// assets, a cipher and settings record read afresh and, when it asks, the event stream recorded.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "BootRun.h"
#include "EventRecord.h"
#include "ScratchDataFolder.h"

class BootFixture : public ::testing::Test {
protected:
    void SetUp() override { _data.emplace("boot"); }
    void TearDown() override {
        _record.reset();
        _run.reset();
        _data.reset();
    }
    /// Records the event stream from now on, the lines `keep` passes (all without it), to the test's end.
    void RecordEvents(EventRecord::Filter keep = nullptr) { _record.emplace(keep); }
    /// A new start of the game, booted (the bot agreeing to the policy) until the main part runs;
    /// the bot answers dialogs but never starts a level.
    BootRun& StartWithBot() { return StartWith(AutoPlayer::eMode::Dialogs); }
    /// The same with the bot playing: it starts levels from the title and races them.
    BootRun& StartWithPlayingBot() { return StartWith(AutoPlayer::eMode::Play); }
    /// A new start with no one to tap: it reaches the main part only if no dialog waits for a player.
    BootRun& StartAlone() { return Boot(std::nullopt); }
    /// The test's data folder.
    const std::filesystem::path& dir() const { return _data->path(); }

    std::unique_ptr<BootRun> _run;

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
    std::optional<ScratchDataFolder> _data;
    std::optional<EventRecord> _record;
};
