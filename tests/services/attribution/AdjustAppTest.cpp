#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>

#include "../ServicesFixture.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/save/SaveDataHolder.h"
#include "services/attribution/AdjustApp.h"
#include "services/attribution/AttributionLog.h"

namespace {

using Tokens = std::vector<std::string>;

// The shipped tables' tokens of stages 1 to 4 and of the first bonus level (played on stage 4).
const Tokens kIn = {"e25ad3", "2eed40", "46805f", "9aa405"};
const Tokens kOut = {"96384a", "bd341b", "e7022f", "9fd4d4"};
constexpr const char* kBonusIn = "59e65e";
constexpr const char* kBonusOut = "971c15";

int FailRename(const char*, const char*) {
    errno = EIO;
    return -1;
}

class AdjustAppTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        MasterDataManager* master = MasterDataManager::instance();
        NUK::Co::Run(master->LoadAll(), NUK::Co::eType::Update, master->gameObject());
        RunToEnd(master->waitLoading());
        holder = SaveDataHolder::instance();
        holder->welcom_data.emplace();
    }
    /// The tokens reported since the last call.
    Tokens Sent() {
        Tokens out;
        for (const auto& e : Events("attribution")) out.push_back(e["token"]);
        events().clear();
        return out;
    }
    WelcomeBackSaveData& marks() { return *holder->welcom_data; }
    /// A new start: the welcome-back record read back from its file, nothing entered yet.
    void Restart() {
        AdjustApp::ResetRun();
        holder->welcom_data.reset();
        RunToEnd(holder->WelcomeLoad());
        ASSERT_TRUE(holder->welcom_data.has_value());
    }

    SaveDataHolder* holder = nullptr;
};

TEST_F(AdjustAppTest, EnteringAStageSendsTheSkippedEntriesOnceInTableOrder) {
    holder->system_data.stage = 3;
    AdjustApp::TrackStageIn(0, false);
    EXPECT_EQ(Sent(), (Tokens{kIn[0], kIn[1], kIn[2]}));
    EXPECT_EQ(marks().in_stage, 3);
    EXPECT_EQ(marks().out_stage, 0);
    AdjustApp::TrackStageIn(3, false);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(AttributionLog::SentTokens(), (Tokens{kIn[0], kIn[1], kIn[2]}));

    // The marks were saved with the log: a restart sends nothing again.
    Restart();
    EXPECT_EQ(marks().in_stage, 3);
    AdjustApp::TrackStageIn(3, false);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AdjustAppTest, TheTitleAtStartReportsNoExitAndAfterALevelCatchesUpEveryExit) {
    holder->system_data.stage = 1;
    AdjustApp::TrackStageOut(1, false);  // the title of a fresh start
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(marks().out_stage, 0);

    AdjustApp::TrackStageIn(1, false);
    EXPECT_EQ(Sent(), Tokens{kIn[0]});
    AdjustApp::TrackStageOut(1, false);  // back at the title, before the stage advances
    EXPECT_EQ(Sent(), Tokens{kOut[0]});
    EXPECT_EQ(marks().out_stage, 1);

    // Stages 2 to 4 played on a build that did not report: one exit catches them all up.
    holder->system_data.stage = 4;
    AdjustApp::TrackStageOut(4, false);
    EXPECT_TRUE(Sent().empty()) << "no level entered since the last title";
    AdjustApp::TrackStageIn(4, false);
    EXPECT_EQ(Sent(), (Tokens{kIn[1], kIn[2], kIn[3]}));
    AdjustApp::TrackStageOut(4, false);
    EXPECT_EQ(Sent(), (Tokens{kOut[1], kOut[2], kOut[3]}));
    EXPECT_EQ(marks().in_stage, 4);
    EXPECT_EQ(marks().out_stage, 4);
    EXPECT_EQ(marks().in_bonus_stage, 0);
}

TEST_F(AdjustAppTest, ABonusLevelMovesOnlyTheBonusMarks) {
    holder->system_data.stage = 4;
    ASSERT_TRUE(holder->system_data.IsBonusLevel());
    AdjustApp::TrackStageIn(4, true);
    EXPECT_EQ(Sent(), Tokens{kBonusIn});
    AdjustApp::TrackStageOut(4, true);
    EXPECT_EQ(Sent(), Tokens{kBonusOut});
    EXPECT_EQ(marks().in_bonus_stage, 4);
    EXPECT_EQ(marks().out_bonus_stage, 4);
    EXPECT_EQ(marks().in_stage, 0);
    EXPECT_EQ(marks().out_stage, 0);
}

TEST_F(AdjustAppTest, ACrashBetweenTheLogAndTheMarksSendsNothingTwice) {
    holder->system_data.stage = 2;
    // The log line was made durable, then the game died before the marks were written.
    ASSERT_TRUE(AttributionLog::Send({kIn[0], kIn[1]}));
    RunToEnd(holder->WelcomeLoad());  // no file yet: fresh marks
    Restart();
    ASSERT_EQ(marks().in_stage, 0);
    events().clear();
    AdjustApp::TrackStageIn(2, false);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(marks().in_stage, 2);
    EXPECT_EQ(AttributionLog::SentTokens(), (Tokens{kIn[0], kIn[1]}));
}

TEST_F(AdjustAppTest, AFailedLogWriteIsReportedAndRetriedWithTheNextEvent) {
    holder->system_data.stage = 2;
    static const hd::Files::SystemCalls kNoRename = [] {
        hd::Files::SystemCalls calls = hd::Files::RealSystemCalls();
        calls.rename = &FailRename;
        return calls;
    }();
    hd::Files::SetSystemCalls(&kNoRename);
    AdjustApp::TrackStageIn(2, false);
    hd::Files::SetSystemCalls(nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(marks().in_stage, 0);
    EXPECT_TRUE(AttributionLog::SentTokens().empty());

    AdjustApp::TrackStageIn(2, false);
    EXPECT_EQ(Sent(), (Tokens{kIn[0], kIn[1]}));
    EXPECT_EQ(marks().in_stage, 2);
}

TEST_F(AdjustAppTest, ALineCutShortByACrashIsSkippedAndTheLogGoesOn) {
    std::ofstream(AttributionLog::Path()) << R"({"token":")" << kIn[0] << R"(","ticks":1})"
                                          << "\n{\"tok";
    holder->system_data.stage = 2;
    AdjustApp::TrackStageIn(2, false);
    EXPECT_EQ(Sent(), Tokens{kIn[1]});
    EXPECT_EQ(AttributionLog::SentTokens(), (Tokens{kIn[0], kIn[1]}));
}

}  // namespace
