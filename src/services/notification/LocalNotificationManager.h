#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "framework/part/Singleton.h"
#include "platform/device/NotificationService.h"

/// Reminders to come back and play: three are scheduled each time the game goes to the
/// background (after 1, 3 and 7 days, texts 201 to 203 of the catalogue) and all are cancelled
/// when it returns. It does not exist until first asked for; made, it registers its channel and
/// clears what an earlier run left. Reminders go to the desktop's notification service in a run
/// with a window when the desktop has one, else to the file-backed service of the data folder.
class LocalNotificationManager final : public NUK::Singleton<LocalNotificationManager> {
public:
    static constexpr std::string_view kFullName = "LocalNotificationManager";
    static constexpr const char* kSmallIcon = "icon_s";
    static constexpr const char* kLargeIcon = "icon_l";
    static constexpr int kImportanceHigh = 4;
    struct Reminder {
        int message_id;
        int after_sec;
    };
    static constexpr Reminder kReminders[] = {{201, 86400}, {202, 259200}, {203, 604800}};

    /// Registers the channel (id and name: the product name).
    void Setup();
    /// Schedules `message` on the channel `after_sec` seconds from now; its id, 0 when refused.
    int Set(const std::string& message, int after_sec);
    /// Sets firstLocalNoticed (saving the progress record when that changes it) when the reminder
    /// andFirstLocalNoticedID was delivered or its status is unknown; then cancels every reminder.
    void Clear();
    void SetBadge(int /*badge_number*/) {}
    void CheckChannels() {}

    void OnApplicationPause(bool pause) override;

    hd::NotificationService* service() const { return _service.get(); }

protected:
    void OnAwake() override;

private:
    std::unique_ptr<hd::NotificationService> _service;
};
