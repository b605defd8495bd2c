#pragma once
#include <string>
#include <vector>

#include "platform/device/FileNotificationService.h"

namespace hd {

/// Reminders through the desktop: each one is a timer of the user's service manager (systemd-run
/// --user) that posts a desktop notification (notify-send) when it fires, whether or not the game
/// still runs. Programs are started with argument vectors, never through a shell. The books
/// (ids, due times, delivery) are kept by the file service underneath.
class DesktopNotificationService final : public FileNotificationService {
public:
    /// The programs it needs, found on PATH, and a user session to run them in.
    struct Programs {
        std::string systemd_run, systemctl, notify_send;
    };
    /// The programs when all of them are there, else none.
    static bool Find(Programs& programs);
    /// Unit names of the game's timers: this prefix, then the reminder id.
    static constexpr const char* kUnitPrefix = "hordedash-reminder-";

    DesktopNotificationService(std::string folder, Programs programs);

    /// The command that schedules a reminder `seconds` from now (for tests: nothing is run).
    std::vector<std::string> ScheduleCommand(const Entry& entry, long long seconds) const;

protected:
    bool Deliver(const Entry& entry) override;
    void Withdraw(const std::vector<Entry>& entries) override;

private:
    Programs _programs;
};

}  // namespace hd
