#include "platform/core/MainThread.h"

#include <thread>

namespace hd {
namespace {
// Dynamic initialisation runs on the thread that starts the process, before main.
const std::thread::id g_main_thread = std::this_thread::get_id();
}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == g_main_thread; }

}  // namespace hd
