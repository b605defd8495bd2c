/*
 * Checks connectivity, vibration, device identity and the reminder services against a fixed clock
 * and a folder of the test's own. Services report through events, which EventRecord collects for
 * the tests to read back. Time passes only when a test moves the clock, so a reminder becomes due
 * without waiting. The sink, the clock and the offline switch belong to the whole process, so
 * TearDown sets them again after each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "EventRecord.h"
#include "platform/app/Application.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/device/Connectivity.h"
#include "platform/device/DesktopNotificationService.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/FileNotificationService.h"
#include "platform/device/Vibration.h"
#include "platform/io/Files.h"

namespace {

using hd::FileNotificationService;
using hd::NotificationService;

class DeviceServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Test name and process id keep tests running side by side apart.
        _dir = std::filesystem::temp_directory_path() /
               ("device_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "_" + std::to_string(::getpid()));
        // A reminder file left by an earlier run under the same name would otherwise be loaded as
        // this test's own.
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        // Held in an optional so that recording starts here and ends in TearDown, not with the
        // fixture's construction and destruction.
        _record.emplace();
        // Swallows log lines, as some tests provoke errors on purpose.
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
        hd::DateTime::SetFixedNowTicks(kNow);
    }
    void TearDown() override {
        _record.reset();
        hd::Log::SetSink(nullptr);
        hd::DateTime::SetFixedNowTicks(0);
        hd::Connectivity::SetOffline(false);
        std::filesystem::remove_all(_dir);
    }
    std::string folder() const { return _dir.string(); }
    static std::vector<std::string> Kinds() {
        std::vector<std::string> out;
        for (const auto& e : EventRecord::lines()) out.push_back(e["event"]);
        return out;
    }

    static constexpr std::int64_t kNow = 639'000'000'000'000'000;
    // In ticks, like kNow, so the two can be added directly.
    static constexpr std::int64_t kHour = 3600 * hd::DateTime::kTicksPerSecond;
    std::filesystem::path _dir;
    std::optional<EventRecord> _record;
};

TEST_F(DeviceServicesTest, ConnectivityIsUpUnlessTheRunIsOffline) {
    EXPECT_TRUE(hd::Connectivity::IsNetworkAvailable());
    hd::Connectivity::SetOffline(true);
    EXPECT_FALSE(hd::Connectivity::IsNetworkAvailable());
    hd::Connectivity::SetOffline(false);
    EXPECT_TRUE(hd::Connectivity::IsNetworkAvailable());
}

TEST_F(DeviceServicesTest, AnOfflineRunIsOfflineForItsWholeLife) {
    {
        hd::AppOptions options;
        options.offline = true;
        // The application lives only to the end of this block; its destruction must bring the
        // network back, which the check after the block relies on.
        hd::Application app(options, hd::AppBackend::CreateHeadless());
        EXPECT_FALSE(hd::Connectivity::IsNetworkAvailable());
    }
    EXPECT_TRUE(hd::Connectivity::IsNetworkAvailable());
}

TEST_F(DeviceServicesTest, EveryPulseIsAnEventEvenWithoutAController) {
    hd::Vibration::Vibrate(hd::Vibration::eStrength::Light);
    hd::Vibration::Vibrate(hd::Vibration::eStrength::Medium);
    const auto& events = EventRecord::lines();
    // Exactly one event per pulse; stops here on a wrong count, because the lines below index
    // both.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "vibrate");
    EXPECT_EQ(events[0]["strength"], "light");
    EXPECT_EQ(events[1]["strength"], "medium");
}

TEST_F(DeviceServicesTest, TheDeviceIsNamedFromTheBuildAndItsMachineId) {
    EXPECT_EQ(hd::DeviceInfo::ProductName(), "Horde Dash");
    EXPECT_TRUE(std::regex_match(hd::DeviceInfo::Version(), std::regex(R"(\d+\.\d+\.\d+)")))
        << hd::DeviceInfo::Version();
    // The whole id must match: 32 lower-case hexadecimal digits, nothing before or after.
    EXPECT_TRUE(std::regex_match(hd::DeviceInfo::DeviceId(), std::regex("[0-9a-f]{32}")));
}

TEST_F(DeviceServicesTest, TheFileServiceKeepsRemindersAcrossRunsAndDeliversThemOnTime) {
    int first = 0, second = 0;
    {
        FileNotificationService service(folder());
        service.RegisterChannel({"c", "Channel", "d", 4});
        // A channel must be registered before it is used. 0 means refused, which cannot be
        // mistaken for an id because ids are above zero.
        EXPECT_EQ(service.Send({"t", "x", "s", "l", kNow + kHour}, "unknown channel"), 0);
        first = service.Send({"t", "one", "s", "l", kNow + kHour}, "c");
        second = service.Send({"t", "two", "s", "l", kNow + 2 * kHour}, "c");
        EXPECT_GT(first, 0);
        EXPECT_GT(second, first);
        EXPECT_EQ(service.Status(first), NotificationService::eStatus::Scheduled);
        EXPECT_EQ(service.Status(12345), NotificationService::eStatus::Unknown);
    }
    FileNotificationService next_run(folder());
    // The first service is gone by now, so these entries come from the folder. Two entries also
    // show that the refused reminder was not kept.
    ASSERT_EQ(next_run.entries().size(), 2u);
    EXPECT_EQ(next_run.entries()[1].notification.text, "two");
    ASSERT_EQ(next_run.channels().size(), 1u);
    hd::DateTime::SetFixedNowTicks(kNow + kHour);
    // Due exactly now already counts as delivered; the second is still an hour away.
    EXPECT_EQ(next_run.Status(first), NotificationService::eStatus::Delivered);
    EXPECT_EQ(next_run.Status(second), NotificationService::eStatus::Scheduled);
    next_run.CancelAll();
    // Cancelling forgets delivered reminders too, not just those still waiting.
    EXPECT_EQ(next_run.Status(first), NotificationService::eStatus::Unknown);
    // Ids are never handed out twice, even after everything was cancelled.
    EXPECT_GT(next_run.Send({"t", "three", "s", "l", kNow}, "c"), second);
}

TEST_F(DeviceServicesTest, AnUnreadableRecordIsReportedAndReplaced) {
    // The JSON stops inside an array, so it cannot be parsed.
    std::ofstream(_dir / FileNotificationService::kFileName) << "{\"nextId\": 3, \"channels\": [";
    FileNotificationService service(folder());
    EXPECT_TRUE(service.entries().empty());
    const auto& events = EventRecord::lines();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0]["event"], "error");
    EXPECT_EQ(events[0]["source"], "reminders");
    // The service started empty after the failed read, so the channel has to be registered before
    // Send accepts it.
    service.RegisterChannel({"c", "Channel", "d", 4});
    EXPECT_GT(service.Send({"t", "x", "s", "l", kNow}, "c"), 0);
    // A new service on the same folder reads the reminder back, so the broken file was replaced by
    // a readable one.
    EXPECT_EQ(FileNotificationService(folder()).entries().size(), 1u);
}

TEST_F(DeviceServicesTest, TheDesktopGetsArgumentVectorsAndNoTextItWouldExpand) {
    // Programs that do not exist: nothing on this machine is scheduled by the test.
    hd::DesktopNotificationService::Programs programs{"/nonexistent/systemd-run", "/nonexistent/systemctl",
                                                      "/nonexistent/notify-send"};
    hd::DesktopNotificationService desktop(folder(), programs);
    desktop.RegisterChannel({"c", "Channel", "d", 4});
    hd::FileNotificationService::Entry entry{
        7, "c", {"Horde Dash", "Come back; it's \"fun\" & quick", "s", "icon_l", 0}};
    // The delay is an argument of its own, in seconds: 86400 is one day. The due time of 0 in the
    // entry plays no part in the result.
    const std::vector<std::string> command = desktop.ScheduleCommand(entry, 86400);
    // Each element is one argument, so quotes, the semicolon and the ampersand stay as written
    // with no shell to interpret them. The entry's id 7 ends the unit name, and "--" ends the
    // options, so a title starting with a dash would still be read as text.
    const std::vector<std::string> expected = {"/nonexistent/systemd-run",
                                               "--user",
                                               "--quiet",
                                               "--collect",
                                               "--unit=hordedash-reminder-7",
                                               "--on-active=86400s",
                                               "--timer-property=AccuracySec=1s",
                                               "/nonexistent/notify-send",
                                               "--app-name=Horde Dash",
                                               "--icon=icon_l",
                                               "--",
                                               "Horde Dash",
                                               "Come back; it's \"fun\" & quick"};
    EXPECT_EQ(command, expected);
    // A reminder already overdue gets the shortest delay, 1 s, instead of a negative one. Index 5
    // is the --on-active argument.
    EXPECT_EQ(desktop.ScheduleCommand(entry, -5)[5], "--on-active=1s");
    // A text the timer would expand is refused; a program that cannot start refuses too.
    EXPECT_EQ(desktop.Send({"Horde Dash", "costs $HOME", "s", "l", kNow + kHour}, "c"), 0);
    EXPECT_EQ(desktop.Send({"Horde Dash", "100% fun", "s", "l", kNow + kHour}, "c"), 0);
    EXPECT_EQ(desktop.Send({"Horde Dash", "plain", "s", "l", kNow + kHour}, "c"), 0);
    // A refused reminder must leave no entry, or the record would list something that was never
    // scheduled.
    EXPECT_TRUE(desktop.entries().empty());
}

}  // namespace
