/*
 * Turns pause and resume events into scheduled and cancelled notifications, through one service
 * object that OnAwake creates. Pausing schedules the reminders whose texts are loaded and saves
 * the first accepted id. Resuming asks for that id's status, may set a saved flag, then cancels
 * everything. The saved id links the two halves, even across a restart, since OnAwake runs the
 * same Clear.
 */
#include "services/notification/LocalNotificationManager.h"

#include "data/save/SaveDataHolder.h"
#include "framework/message/MessageManager.h"
#include "platform/app/Application.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/io/Paths.h"

void LocalNotificationManager::OnAwake() {
    const hd::Application* app = hd::Application::current();
    // Setup and Clear both use _service, so it has to exist before either runs; with no current
    // application the desktop flag is simply false.
    _service = hd::NotificationService::Create(hd::Paths::persistentDataPath(),
                                               app && app->options().desktop_services);
    Setup();
    Clear();
}

void LocalNotificationManager::Setup() {
    const std::string product = hd::DeviceInfo::ProductName();
    _service->RegisterChannel({product, product, "Reminders of " + product, kImportanceHigh});
}

int LocalNotificationManager::Set(const std::string& message, int after_sec) {
    hd::Notification n{hd::DeviceInfo::ProductName(), message, kSmallIcon, kLargeIcon,
                       hd::DateTime::NowTicks() + std::int64_t{after_sec} * hd::DateTime::kTicksPerSecond};
    return _service->Send(n, hd::DeviceInfo::ProductName());
}

void LocalNotificationManager::Clear() {
    SaveDataHolder* holder = SaveDataHolder::instance();
    // The status is read before CancelAll below, so the answer describes the reminder as the last
    // pause left it.
    const auto status = _service->Status(holder->system_data.andFirstLocalNoticedID);
    // Every return to the game comes here: the record is written only when the flag changes.
    if (status != hd::NotificationService::eStatus::Scheduled && !holder->system_data.firstLocalNoticed) {
        holder->system_data.firstLocalNoticed = true;
        holder->SystemSave();
    }
    _service->CancelAll();
}

void LocalNotificationManager::OnApplicationPause(bool pause) {
    if (!pause) return Clear();
    NUK::MessageManager* messages = NUK::MessageManager::instance();
    int first_id = 0;
    for (const Reminder& reminder : kReminders) {
        const std::string text = messages->GetMessage(reminder.message_id, true);
        if (text.empty()) {
            hd::Log::Warning("reminders", "message {} is not loaded; that reminder is left out",
                             reminder.message_id);
            continue;
        }
        const int id = Set(text, reminder.after_sec);
        // Set returns 0 for a refused reminder, so the first accepted one is kept: ids 0, 5, 6
        // store 5.
        if (first_id == 0) first_id = id;
    }
    // Coming back asks whether the first of them was delivered.
    if (first_id != 0) {
        SaveDataHolder* holder = SaveDataHolder::instance();
        holder->system_data.andFirstLocalNoticedID = first_id;
        holder->SystemSave();
    }
}
