#pragma once
#include <string>
#include <vector>

/// The attribution reporter's outbox: every event sent, one JSON line {"token":..,"ticks":..}
/// in attribution.jsonl of the data folder. The file is the record of what was sent, so a
/// token already in it is never sent again, even when the tracking marks written after it were
/// lost in a crash.
class AttributionLog {
public:
    static constexpr const char* kFileName = "attribution.jsonl";

    static std::string Path();
    /// Sends the tokens not yet in the log, in order: appends them and makes the file durable,
    /// then reports each as {"event":"attribution","token":..}. False (reported) when the file
    /// cannot be read or written; nothing counts as sent then.
    static bool Send(const std::vector<std::string>& tokens);
    /// The tokens in the log, in the order sent (unreadable lines are skipped).
    static std::vector<std::string> SentTokens();
};
