/*
 * Keeps one process-wide failure handler and runs it before the message and the abort, so
 * execution gets past a failed assertion only if the handler itself leaves, for example by
 * throwing.
 */
#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/ProcessState.h"

namespace hd {
namespace {
AssertHandler g_handler = nullptr;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/core/Assert", [] { g_handler = nullptr; });
}

void SetAssertHandler(AssertHandler handler) { g_handler = handler; }
AssertHandler assertHandler() {
    return g_handler;
}

void AssertFailed(const char* expr, const char* file, int line) {
    if (g_handler) g_handler(expr, file, line);
    std::fprintf(stderr, "assertion failed: %s (%s:%d)\n", expr, file, line);
    std::abort();
}

}  // namespace hd
