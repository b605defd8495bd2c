// The services on a booted game: the rewarded pattern with the bot as the player (it watches
// clips to the end and dismisses the error dialog), and the reminders brought up at start.
#include <gtest/gtest.h>

#include "BootFixture.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Error.h"
#include "framework/menu/MenuManager.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/device/Connectivity.h"
#include "platform/device/FileNotificationService.h"
#include "services/ads/LocalAdNetwork.h"
#include "services/ads/Menu_Ads.h"
#include "services/notification/LocalNotificationManager.h"

namespace {

// Shared helpers for the service tests on a booted game.
class BootServicesTest : public BootFixture {
protected:
    // Being offline is a static setting that outlives the test, so it is taken back here, or the
    // next test in the process would start without a connection.
    void TearDown() override {
        hd::Connectivity::SetOffline(false);
        BootFixture::TearDown();
    }
    /// Runs a rewarded action to its end; whether it granted the reward.
    bool RewardedAction(BootRun& run, bool* saw_error = nullptr) {
        // The dialog is looked up once and polled after each frame, because the bot closes it
        // again before the action ends; saw_error therefore stays true once set. The limit of 900
        // frames turns an action that never ends into a failed expectation, not a hang.
        bool granted = false;
        NUK::Routine r = NUK::Co::Run(Menu_Ads::RewardedAction([&granted] { granted = true; }));
        Menu_Error* error = NUK::MenuManager::instance()->Get<Menu_Error>("Canvas_Error");
        for (int n = 0; n < 900 && NUK::Co::IsRun(r); ++n) {
            run.Frame();
            if (saw_error && error && error->isOpen()) *saw_error = true;
        }
        EXPECT_FALSE(NUK::Co::IsRun(r));
        return granted;
    }
};

TEST_F(BootServicesTest, TheBotWatchesARewardedClipToTheEndAndOfflineGetsTheErrorDialog) {
    BootRun& run = StartWithBot();
    ASSERT_NE(Menu_Ads::Rent(), nullptr) << "the presenter is in the resource pack";
    // Taps made during the start, such as the policy's OK, are in this count already, so the
    // checks below compare against it and not against zero.
    const int taps = run.bot->tapCount();
    EXPECT_TRUE(RewardedAction(run));
    EXPECT_EQ(run.bot->tapCount(), taps) << "the bot leaves the clip's close button alone";

    hd::Connectivity::SetOffline(true);
    bool saw_error = false;
    EXPECT_FALSE(RewardedAction(run, &saw_error));
    EXPECT_TRUE(saw_error);
    EXPECT_EQ(run.bot->tapCount(), taps + 1) << "it dismissed the error dialog";
    EXPECT_EQ(LocalAdNetwork::instance()->video(), LocalAdNetwork::eVideo::None);
}

TEST_F(BootServicesTest, RemindersComeUpAtStartOnceTheyHaveBeenSetUp) {
    StartWithBot();
    EXPECT_FALSE(LocalNotificationManager::IsAvailable()) << "a first start has not reached the stage yet";
    // The flag has to be saved, since the second start reads the stored record and not this live
    // one.
    SaveDataHolder::instance()->system_data.firstLocalNoticed = true;
    SaveDataHolder::instance()->SystemSave();

    BootRun& run = StartWithBot();
    ASSERT_TRUE(LocalNotificationManager::IsAvailable());
    run.engine().world().BroadcastApplicationPause(true);
    // A separate service object on the same directory lists the reminders, so the check does not
    // lean on the game's own object. Pausing leaves three entries and resuming removes them.
    EXPECT_EQ(hd::FileNotificationService(dir().string()).entries().size(), 3u);
    run.engine().world().BroadcastApplicationPause(false);
    EXPECT_TRUE(hd::FileNotificationService(dir().string()).entries().empty());
}

}  // namespace
