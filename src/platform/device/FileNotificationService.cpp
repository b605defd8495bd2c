/*
 * Holds channels and reminders in memory and rewrites the whole JSON file after a change. The
 * constructor loads the earlier state, and a channel must be known before Send accepts a reminder
 * on it. Send and CancelAll pass through the virtual Deliver and Withdraw before the list changes,
 * which is where a subclass attaches a real service. A failed write sets _dirty, and that makes
 * otherwise idle RegisterChannel and CancelAll calls write again.
 */
#include "platform/device/FileNotificationService.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/app/EventLog.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"

namespace hd {
namespace {

using json = nlohmann::ordered_json;

// 1u << 20 is 1,048,576 bytes, handed to ReadAll as its limit.
constexpr size_t kMaxFileBytes = 1u << 20;

void ReportError(const std::string& path, const std::string& message) {
    Log::Error("reminders", "{}: {}", path, message);
    EventLog::Emit("error", {{"source", "reminders"}, {"path", path}, {"message", message}});
}

void Report(const char* action, const FileNotificationService::Entry& e) {
    EventLog::Emit("reminder", {{"action", action}, {"id", e.id}, {"due", e.notification.fire_ticks}});
}

}  // namespace

FileNotificationService::FileNotificationService(std::string folder)
    : _path(std::move(folder) + "/" + kFileName) {
    Read();
}

void FileNotificationService::Read() {
    if (!Files::Exists(_path)) return;
    auto bytes = Files::ReadAll(_path, kMaxFileBytes);
    if (!bytes) return ReportError(_path, bytes.error());
    // With exceptions turned off, malformed text yields a discarded value that is no object, so
    // syntax errors end in the same catch as missing or mistyped fields.
    const json doc = json::parse(ToText(bytes.value()), nullptr, false);
    try {
        if (!doc.is_object()) throw std::runtime_error("not a JSON object");
        for (const json& c : doc.at("channels"))
            _channels.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                 c.at("description").get<std::string>(), c.at("importance").get<int>()});
        for (const json& r : doc.at("reminders")) {
            Entry e;
            e.id = r.at("id").get<int>();
            e.channel = r.at("channel").get<std::string>();
            e.notification = {r.at("title").get<std::string>(), r.at("text").get<std::string>(),
                              r.at("smallIcon").get<std::string>(), r.at("largeIcon").get<std::string>(),
                              r.at("due").get<std::int64_t>()};
            // New ids must lie above every stored one, whatever nextId says: reminders 3 and 7
            // with a nextId of 5 give 8. The stored nextId in turn keeps the ids of cancelled
            // reminders from being used again.
            _next_id = std::max(_next_id, e.id + 1);
            _entries.push_back(std::move(e));
        }
        _next_id = std::max(_next_id, doc.at("nextId").get<int>());
    } catch (const std::exception& error) {
        // What was scheduled is lost with the file; the next change writes a sound one.
        ReportError(_path, std::string("unreadable, starting afresh: ") + error.what());
        // Whatever was read before the failure goes too, so no half-loaded list remains; _next_id
        // keeps the value it had reached.
        _channels.clear();
        _entries.clear();
    }
}

void FileNotificationService::Persist() {
    json doc = {{"nextId", _next_id}, {"channels", json::array()}, {"reminders", json::array()}};
    for (const NotificationChannel& c : _channels)
        doc["channels"].push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    for (const Entry& e : _entries) {
        const Notification& n = e.notification;
        doc["reminders"].push_back({{"id", e.id},
                                    {"channel", e.channel},
                                    {"title", n.title},
                                    {"text", n.text},
                                    {"smallIcon", n.small_icon},
                                    {"largeIcon", n.large_icon},
                                    {"due", n.fire_ticks}});
    }
    const std::string text = doc.dump(2) + "\n";
    auto written = Files::WriteAtomic(_path, AsBytes(text));
    // The flag follows the latest attempt, so one successful write clears it; memory is already
    // complete and each write holds everything.
    _dirty = !written;
    if (!written) ReportError(_path, written.error());
}

void FileNotificationService::RegisterChannel(const NotificationChannel& channel) {
    auto it =
        std::find_if(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == channel.id; });
    // Registering an identical channel again costs no write, unless the last write failed and this
    // call can repair it.
    if (it != _channels.end() && it->name == channel.name && it->description == channel.description &&
        it->importance == channel.importance && !_dirty)
        return;
    if (it != _channels.end())
        *it = channel;
    else
        _channels.push_back(channel);
    Persist();
}

int FileNotificationService::Send(const Notification& notification, const std::string& channel_id) {
    if (std::none_of(_channels.begin(), _channels.end(), [&](const auto& c) { return c.id == channel_id; })) {
        Log::Error("reminders", "no channel '{}'", channel_id);
        return 0;
    }
    Entry entry{_next_id, channel_id, notification};
    // The id is used up only after Deliver accepts. A refused reminder changes neither the list
    // nor the file, and the next Send tries the same id.
    if (!Deliver(entry)) return 0;
    ++_next_id;
    _entries.push_back(entry);
    Report("set", entry);
    Persist();
    return entry.id;
}

NotificationService::eStatus FileNotificationService::Status(int id) {
    auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
    if (it == _entries.end()) return eStatus::Unknown;
    // Delivery is judged by the clock alone, and a reminder due exactly now already counts as
    // delivered. Entries stay listed after their time until CancelAll.
    return it->notification.fire_ticks <= DateTime::NowTicks() ? eStatus::Delivered : eStatus::Scheduled;
}

void FileNotificationService::CancelAll() {
    if (_entries.empty() && !_dirty) return;
    // Withdraw and the reports both read _entries, so clearing comes last. _next_id is not reset,
    // so cancelled ids stay Unknown.
    Withdraw(_entries);
    for (const Entry& e : _entries) Report("cleared", e);
    _entries.clear();
    Persist();
}

}  // namespace hd
