/*
 * Follows the reminders through a run: the manager clears old ones when it is made, sets new ones
 * on a pause and cancels them on return. The clock is fixed, so due times are exact and delivery
 * is simulated by moving it. The outcome is read from the record on disk through a fresh service,
 * from the recorded events and from the system save data.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "../ServicesFixture.h"
#include "data/save/SaveDataHolder.h"
#include "framework/message/MessageManager.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/FileNotificationService.h"
#include "services/notification/LocalNotificationManager.h"

namespace {

constexpr std::int64_t kNow = 639'000'000'000'000'000;  // a fixed local time in 2025
constexpr std::int64_t kDay = 86400 * hd::DateTime::kTicksPerSecond;

// Fails as rename does on a full disk, with errno set and -1 returned.
int FailRename(const char*, const char*) {
    errno = ENOSPC;
    return -1;
}

class LocalNotificationManagerTest : public ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        hd::DateTime::SetFixedNowTicks(kNow);
        NUK::MessageManager* messages = NUK::MessageManager::instance();
        messages->set_language(NUK::MessageManager::eLanguage::US);
        messages->LoadAll();
        // The reminder texts come from these messages, so they must be loaded before the first
        // pause.
        RunToEnd(messages->waitLoading());
        holder = SaveDataHolder::instance();
    }
    /// What the data folder's reminder record holds now, read as a new run would.
    std::vector<hd::FileNotificationService::Entry> Stored() {
        return hd::FileNotificationService(dir().string()).entries();
    }
    void Pause(bool paused) { world().BroadcastApplicationPause(paused); }

    SaveDataHolder* holder = nullptr;
};

TEST_F(LocalNotificationManagerTest, MadeItRegistersItsChannelAndClearsWhatAnEarlierRunLeft) {
    {
        // The inner scope ends this service before the manager is made, as if an earlier process
        // had left its record behind.
        hd::FileNotificationService earlier(dir().string());
        earlier.RegisterChannel({"Horde Dash", "Horde Dash", "old", 4});
        ASSERT_GT(earlier.Send({"t", "left behind", "", "", kNow + kDay}, "Horde Dash"), 0);
    }
    events().clear();
    LocalNotificationManager::instance();
    EXPECT_TRUE(Stored().empty());
    hd::FileNotificationService now(dir().string());
    // The channel of the earlier run must not remain as a second one.
    ASSERT_EQ(now.channels().size(), 1u);
    EXPECT_EQ(now.channels()[0].id, hd::DeviceInfo::ProductName());
    EXPECT_EQ(now.channels()[0].name, hd::DeviceInfo::ProductName());
    EXPECT_EQ(now.channels()[0].importance, 4);
    ASSERT_EQ(Events("reminder").size(), 1u);
    EXPECT_EQ(Events("reminder")[0]["action"], "cleared");
}

TEST_F(LocalNotificationManagerTest, EveryPauseSetsThreeRemindersAndEveryReturnClearsThem) {
    LocalNotificationManager::instance();
    events().clear();
    // The second round shows that reminders neither pile up nor stay away after a return.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Pause(true);
        const auto stored = Stored();
        ASSERT_EQ(stored.size(), 3u);
        NUK::MessageManager* messages = NUK::MessageManager::instance();
        const std::int64_t days[] = {1, 3, 7};
        for (size_t i = 0; i < 3; ++i) {
            const hd::Notification& n = stored[i].notification;
            EXPECT_EQ(n.title, hd::DeviceInfo::ProductName());
            EXPECT_EQ(n.text, messages->GetMessage(201 + static_cast<int>(i), true));
            EXPECT_FALSE(n.text.empty());
            // For i = 2 this expects message 203, due seven days after the pause.
            EXPECT_EQ(n.fire_ticks, kNow + days[i] * kDay);
            EXPECT_EQ(n.small_icon, "icon_s");
            EXPECT_EQ(n.large_icon, "icon_l");
        }
        // The first id is kept in the save data, so that a return can tell whether that reminder
        // was delivered.
        EXPECT_EQ(holder->system_data.andFirstLocalNoticedID, stored[0].id);
        const auto set = Events("reminder");
        ASSERT_EQ(set.size(), 3u);
        EXPECT_EQ(set[2]["action"], "set");
        EXPECT_EQ(set[2]["id"], stored[2].id);
        EXPECT_EQ(set[2]["due"], kNow + 7 * kDay);
        events().clear();

        Pause(false);
        EXPECT_TRUE(Stored().empty());
        ASSERT_EQ(Events("reminder").size(), 3u);
        EXPECT_EQ(Events("reminder")[0]["action"], "cleared");
        events().clear();
    }
}

TEST_F(LocalNotificationManagerTest, FirstLocalNoticedFollowsTheDeliveryOfTheFirstReminder) {
    LocalNotificationManager::instance();
    holder->system_data.firstLocalNoticed = false;
    Pause(true);
    hd::DateTime::SetFixedNowTicks(kNow + kDay / 2);  // back before the first reminder fired
    Pause(false);
    EXPECT_FALSE(holder->system_data.firstLocalNoticed);

    // The clock goes back so that the new reminders are again due from kNow, the first at kNow +
    // kDay.
    hd::DateTime::SetFixedNowTicks(kNow);
    Pause(true);
    events().clear();
    // One tick past the due time is enough to count as delivered.
    hd::DateTime::SetFixedNowTicks(kNow + kDay + 1);
    Pause(false);
    EXPECT_TRUE(holder->system_data.firstLocalNoticed);
    // The events were cleared after the pause, so this save comes from the return and shows that
    // the flag was written out.
    ASSERT_FALSE(Events("save").empty());
    EXPECT_EQ(Events("save")[0]["name"], "system");
}

TEST_F(LocalNotificationManagerTest, AFailedWriteOfTheRecordIsReportedAndMadeGoodByTheNextEvent) {
    LocalNotificationManager::instance();
    // Static because SetSystemCalls receives its address, which must stay valid until the real
    // calls are restored. Everything except rename still works, so the failure comes when the new
    // record should replace the old.
    static const hd::Files::SystemCalls kFullDisk = [] {
        hd::Files::SystemCalls calls = hd::Files::RealSystemCalls();
        calls.rename = &FailRename;
        return calls;
    }();
    hd::Files::SetSystemCalls(&kFullDisk);
    Pause(true);
    // The real calls return before the record is read, so what follows shows the result of the
    // failed pause alone.
    hd::Files::SetSystemCalls(nullptr);
    const auto errors = Events("error");
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0]["source"], "reminders");
    EXPECT_EQ(Stored().size(), 0u);  // the disk has not got them
    auto* service =
        dynamic_cast<hd::FileNotificationService*>(LocalNotificationManager::instance()->service());
    ASSERT_NE(service, nullptr);
    // The service knows that its reminders and the disk differ, which lets the next write make up
    // for it.
    EXPECT_FALSE(service->isPersisted());

    // Returning cancels them all and writes the record: it is sound again.
    Pause(false);
    EXPECT_TRUE(service->isPersisted());
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(hd::Files::Exists(service->path()));
}

}  // namespace
