#pragma once
// The event stream as a test records it: each line, in order, or only the lines a filter keeps.
// One at a time: it is the event log's watcher while it lives.
#include <cstddef>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/EventLog.h"

class EventRecord {
public:
    using Line = nlohmann::ordered_json;
    using Filter = bool (*)(const Line& line);

    /// Records from now on every line `keep` passes (every line without one); earlier lines go.
    explicit EventRecord(Filter keep = nullptr) {
        lines().clear();
        KeepFilter() = keep;
        hd::EventLog::SetWatcher(&Watch);
    }
    ~EventRecord() {
        hd::EventLog::SetWatcher(nullptr);
        KeepFilter() = nullptr;
    }
    EventRecord(const EventRecord&) = delete;
    EventRecord& operator=(const EventRecord&) = delete;

    /// The lines so far; a test may clear them to record afresh.
    static std::vector<Line>& lines() {
        static std::vector<Line> recorded;
        return recorded;
    }
    /// The lines of one kind, in order.
    static std::vector<Line> Of(std::string_view kind) {
        std::vector<Line> out;
        for (const Line& line : lines())
            if (line.value("event", "") == kind) out.push_back(line);
        return out;
    }
    /// The first line of `kind` at index `from` or later; null when there is none.
    static const Line* Find(std::string_view kind, std::size_t from = 0) {
        for (std::size_t i = from; i < lines().size(); ++i)
            if (lines()[i].value("event", "") == kind) return &lines()[i];
        return nullptr;
    }
    /// The index of a line Find gave; the end of the lines for null.
    static std::size_t IndexOf(const Line* line) {
        return line ? static_cast<std::size_t>(line - lines().data()) : lines().size();
    }
    static bool Seen(std::string_view kind) { return Find(kind) != nullptr; }

private:
    static Filter& KeepFilter() {
        static Filter keep = nullptr;
        return keep;
    }
    static void Watch(const Line& line) {
        if (!KeepFilter() || KeepFilter()(line)) lines().push_back(line);
    }
};
