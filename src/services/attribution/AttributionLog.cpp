/*
 * Keeps the durable list of attribution tokens already sent. Send reads the whole log, drops
 * tokens it already holds, rewrites the file with the new lines added and only then emits the
 * events. AdjustApp moves its tracking marks when Send returns true, so success must mean that the
 * log holds every non-empty token asked for.
 */
#include "services/attribution/AttributionLog.h"

#include <algorithm>

#include <absl/container/flat_hash_set.h>
#include <nlohmann/json.hpp>

#include "platform/app/EventLog.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace {

// 8 * 1,048,576 = 8,388,608 bytes, the limit given to ReadAll.
constexpr size_t kMaxLogBytes = 8u << 20;

void ReportError(const std::string& message) {
    hd::Log::Error("attribution", "{}: {}", AttributionLog::Path(), message);
    hd::EventLog::Emit("error",
                       {{"source", "attribution"}, {"path", AttributionLog::Path()}, {"message", message}});
}

// The log's text and its tokens; false when it exists and cannot be read.
bool ReadLog(std::string& text, std::vector<std::string>& tokens) {
    const std::string path = AttributionLog::Path();
    if (!hd::Files::Exists(path)) return true;
    auto bytes = hd::Files::ReadAll(path, kMaxLogBytes);
    if (!bytes) {
        ReportError(bytes.error());
        // Send must stop here: going on would replace the unread log with the new lines alone.
        return false;
    }
    text = hd::ToText(bytes.value());
    size_t start = 0;
    while (start < text.size()) {
        // For "a\nb" the first pass ends at 1 and the next starts at 2; the last line has no
        // break, so its end becomes the size, 3.
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const auto line =
            nlohmann::json::parse(std::string_view(text).substr(start, end - start), nullptr, false);
        // A line that does not parse is a discarded value, not an object, and is skipped while its
        // text stays in the log.
        if (line.is_object() && line.contains("token") && line["token"].is_string())
            tokens.push_back(line["token"].get<std::string>());
        start = end + 1;
    }
    // A line cut short by a crash ends without its break; the next line starts on its own.
    if (!text.empty() && text.back() != '\n') text += '\n';
    return true;
}

}  // namespace

std::string AttributionLog::Path() {
    return hd::Paths::persistentDataPath() + "/" + kFileName;
}

std::vector<std::string> AttributionLog::SentTokens() {
    std::string text;
    std::vector<std::string> tokens;
    // The result is not needed: an unreadable log has been reported and leaves the list empty.
    ReadLog(text, tokens);
    return tokens;
}

bool AttributionLog::Send(const std::vector<std::string>& tokens) {
    std::string text;
    std::vector<std::string> sent;
    if (!ReadLog(text, sent)) return false;
    absl::flat_hash_set<std::string> known(sent.begin(), sent.end());
    std::vector<std::string> fresh;
    // insert() also catches repeats within the request: with A logged, the tokens B, A, B and an
    // empty one leave just B.
    for (const std::string& token : tokens)
        if (!token.empty() && known.insert(token).second) fresh.push_back(token);
    // Nothing new still counts as success, which lets the caller move marks that a crash had left
    // behind.
    if (fresh.empty()) return true;
    const std::int64_t ticks = hd::DateTime::NowTicks();
    for (const std::string& token : fresh)
        text += nlohmann::json{{"token", token}, {"ticks", ticks}}.dump() + "\n";
    // The whole log is replaced at once, so it holds every line or none of the new ones.
    if (auto written = hd::Files::WriteAtomic(Path(), hd::AsBytes(text)); !written) {
        ReportError(written.error());
        return false;
    }
    // Emitted after the write, so no event names a token that the log lacks.
    for (const std::string& token : fresh) hd::EventLog::Emit("attribution", {{"token", token}});
    return true;
}
