#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace hd {

/// A channel reminders are posted on (its id and name are shown by the desktop).
struct NotificationChannel {
    std::string id, name, description;
    int importance = 3;
};

/// One reminder to post at a local date and time (ticks, see DateTime).
struct Notification {
    std::string title, text, small_icon, large_icon;
    std::int64_t fire_ticks = 0;
};

/// The device's local-notification service: reminders that fire at a time, even after the game
/// has closed. Every scheduled or cancelled reminder is reported as
/// {"event":"reminder","action":"set"|"cleared","id":..,"due":<local ticks>}.
class NotificationService {
public:
    enum class eStatus { Unknown, Scheduled, Delivered };

    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    /// Schedules a reminder on a registered channel; its id (above 0), or 0 when it was refused.
    virtual int Send(const Notification& notification, const std::string& channel_id) = 0;
    /// Unknown for an id the service does not know (never sent, or cancelled).
    virtual eStatus Status(int id) = 0;
    /// Cancels every scheduled and shown reminder of the game.
    virtual void CancelAll() = 0;

    /// The desktop's service when `use_desktop` and the desktop has one (the user's timers and
    /// its notifications), else the record in `folder` (reminders.json) alone.
    static std::unique_ptr<NotificationService> Create(const std::string& folder, bool use_desktop);
};

}  // namespace hd
