#pragma once
// Programmer errors: checked in every build, reported through a replaceable handler.

namespace hd {

using AssertHandler = void (*)(const char* expr, const char* file, int line);
/// Installs the handler run on a failed assertion; the default prints and aborts.
void SetAssertHandler(AssertHandler handler);
/// The installed handler, or null for the default.
AssertHandler assertHandler();
[[noreturn]] void AssertFailed(const char* expr, const char* file, int line);

}  // namespace hd

#define HD_ASSERT(expr) ((expr) ? (void)0 : ::hd::AssertFailed(#expr, __FILE__, __LINE__))
