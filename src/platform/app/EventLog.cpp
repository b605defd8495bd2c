/*
 * Builds one JSON object per event and passes it to a watcher function, an output stream, or both.
 * The destination is process-wide state: Open replaces it, Close clears it, and Emit returns early
 * when neither receiver is set.
 */
#include "platform/app/EventLog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"

namespace hd {
namespace {
FILE* g_file = nullptr;
// False for standard output, which Close must leave open for the rest of the process.
bool g_owns_file = false;
EventLog::Watcher g_watcher = nullptr;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/app/EventLog", [] {
    EventLog::Close();
    g_watcher = nullptr;
});
}  // namespace

bool EventLog::Open(const std::string& path) {
    // Ends any earlier stream first, so a failed open leaves the log closed.
    Close();
    if (path == "-") {
        g_file = stdout;
        g_owns_file = false;
        return true;
    }
    g_file = std::fopen(path.c_str(), "w");
    if (!g_file) {
        Log::Error("events", "cannot write the event log '{}': {}", path, std::strerror(errno));
        return false;
    }
    g_owns_file = true;
    return true;
}

void EventLog::Close() {
    if (g_file && g_owns_file) std::fclose(g_file);
    g_file = nullptr;
    g_owns_file = false;
}

bool EventLog::isOpen() { return g_file != nullptr; }

void EventLog::SetWatcher(Watcher watcher) { g_watcher = watcher; }

void EventLog::Emit(std::string_view event, const nlohmann::ordered_json& fields) {
    if (!g_file && !g_watcher) return;
    nlohmann::ordered_json line;
    line["frame"] = Time::frameCount();
    // Milliseconds are enough and keep lines stable between runs.
    line["time"] = std::round(static_cast<double>(Time::realtimeSinceStartup()) * 1000.0) / 1000.0;
    line["event"] = event;
    if (fields.is_object())
        for (const auto& [key, value] : fields.items()) line[key] = value;
    if (g_watcher) g_watcher(line);
    if (g_file) {
        // Invalid UTF-8 is replaced; the default handler would throw.
        std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        text.push_back('\n');
        std::fwrite(text.data(), 1, text.size(), g_file);
        // Flushing per line keeps earlier events if the process dies.
        std::fflush(g_file);
    }
}

}  // namespace hd
