/*
 * Sends each message to the installed sink or, without one, to standard error.
 */
#include "platform/core/Log.h"

#include <cstdio>

#include "platform/core/ProcessState.h"

namespace hd {
namespace {
Log::Sink g_sink = nullptr;
bool g_verbose = false;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/core/Log", [] {
    g_sink = nullptr;
    g_verbose = false;
});
}  // namespace

void Log::Write(eLogLevel level, std::string_view tag, std::string_view message) {
    // Filtered before the sink, so a sink gets Info lines only in verbose mode too.
    if (level == eLogLevel::Info && !g_verbose) return;
    if (g_sink) {
        g_sink(level, tag, message);
        return;
    }
    const char* kind = level == eLogLevel::Error ? "error" : (level == eLogLevel::Warning ? "warning" : "info");
    // The precision is passed because a string_view need not end in a null character.
    std::fprintf(stderr, "[%.*s] %s: %.*s\n", int(tag.size()), tag.data(), kind, int(message.size()),
                 message.data());
}

void Log::SetSink(Sink sink) { g_sink = sink; }
void Log::SetVerbose(bool verbose) { g_verbose = verbose; }

}  // namespace hd
