#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hd {

/// The observable-event stream of --events: one compact JSON object a line, each starting with
/// "frame", "time" and "event". Silent until opened.
class EventLog {
public:
    /// Opens the stream; "-" is standard output. False (with an error logged) if it cannot be written.
    static bool Open(const std::string& path);
    static void Close();
    static bool isOpen();
    /// Writes {"frame":..,"time":..,"event":event, ...fields}.
    static void Emit(std::string_view event, const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    /// Lets tests watch events without a file; null removes the watcher.
    using Watcher = void (*)(const nlohmann::ordered_json& line);
    static void SetWatcher(Watcher watcher);
};

}  // namespace hd
