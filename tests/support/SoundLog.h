#pragma once
// What a test hears: each `sound` event as "kind id volume" ("se 2 1"; volume 0 is a clip started
// while its kind is switched off) and each `sound_volume` event as "volume kind value", in order.
// One at a time: it is the event log's watcher while it lives.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/app/EventLog.h"

class SoundLog {
public:
    SoundLog() {
        Lines().clear();
        hd::EventLog::SetWatcher(&Watch);
    }
    ~SoundLog() { hd::EventLog::SetWatcher(nullptr); }
    SoundLog(const SoundLog&) = delete;
    SoundLog& operator=(const SoundLog&) = delete;

    const std::vector<std::string>& lines() const { return Lines(); }
    /// The lines so far, and a fresh start.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(Lines());
        return taken;
    }

private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Watch(const nlohmann::ordered_json& line) {
        const std::string event = line.value("event", "");
        if (event == "sound")
            Lines().push_back(fmt::format("{} {} {:g}", line.value("kind", ""), line.value("id", -1),
                                          line.value("volume", -1.0f)));
        else if (event == "sound_volume")
            Lines().push_back(
                fmt::format("volume {} {:g}", line.value("kind", ""), line.value("volume", -1.0f)));
    }
};
