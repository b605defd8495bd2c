#pragma once
#include <string>
#include <vector>

#include "platform/device/NotificationService.h"

namespace hd {

/// Keeps channels and reminders in a file (reminders.json in the data folder): a reminder whose
/// time has come counts as delivered. Used headless, in tests and where the desktop offers no
/// service; the desktop service keeps its books here too. A write that fails is reported
/// ({"event":"error","source":"reminders"}) and made again with the next change.
class FileNotificationService : public NotificationService {
public:
    static constexpr const char* kFileName = "reminders.json";

    /// Reads what an earlier run left in the folder; an unreadable file is reported and replaced.
    explicit FileNotificationService(std::string folder);

    void RegisterChannel(const NotificationChannel& channel) override;
    int Send(const Notification& notification, const std::string& channel_id) override;
    eStatus Status(int id) override;
    void CancelAll() override;

    struct Entry {
        int id = 0;
        std::string channel;
        Notification notification;
    };
    const std::vector<NotificationChannel>& channels() const { return _channels; }
    const std::vector<Entry>& entries() const { return _entries; }
    const std::string& path() const { return _path; }
    /// Whether the last write reached the file.
    bool isPersisted() const { return !_dirty; }

protected:
    /// Hands a new reminder to a real service; false when it refused it.
    virtual bool Deliver(const Entry&) { return true; }
    virtual void Withdraw(const std::vector<Entry>&) {}

private:
    void Read();
    void Persist();

    std::string _path;
    std::vector<NotificationChannel> _channels;
    std::vector<Entry> _entries;
    int _next_id = 1;
    bool _dirty = false;
};

}  // namespace hd
