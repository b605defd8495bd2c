/*
 * Schedules reminders as systemd user timers by running external programs and judging them by
 * their exit codes. Find supplies the Programs that the constructor takes. The base class calls
 * Deliver before it records a reminder, so a refusal here leaves no entry, and calls Withdraw
 * while its list is still full.
 */
#include "platform/device/DesktopNotificationService.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"

extern char** environ;

namespace hd {
namespace {

// Tries the PATH folders from left to right and returns the first candidate that access reports as
// executable, or an empty string when PATH is unset or nothing matches. With "/usr/bin:bin:/bin"
// it tries /usr/bin, skips bin, then tries /bin.
std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (!path) return {};
    std::string_view rest = path;
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        // The last entry has no colon and needs its own case: npos + 1 wraps to 0, so substr would
        // return the same text and the loop would not end.
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty() || dir.front() != '/')
            continue;  // a relative PATH entry depends on the working folder
        const std::string candidate = std::string(dir) + "/" + std::string(name);
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

// Runs a program with exactly these arguments and waits for it; whether it exited with 0.
bool RunProgram(const std::vector<std::string>& args) {
    // The pointers borrow the buffers of args, which must stay unchanged until the spawn; the null
    // at the end marks where the arguments stop.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (int error = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ); error != 0) {
        Log::Error("reminders", "cannot start {}: {}", args[0], std::strerror(error));
        return false;
    }
    int status = 0;
    // A signal can interrupt the wait with EINTR, which says nothing about the child, so only
    // other errors count as failure.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
    // A child killed by a signal has no exit code, so WIFEXITED is asked first.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The service manager expands "$NAME" and "%x" in a command's arguments; a reminder text that
// holds them, or control characters, is not handed over.
bool IsPlainText(std::string_view text) {
    // Taking unsigned char keeps UTF-8 bytes from 0x80 up out of the "< 0x20" test; as signed
    // values they would be negative and accented text would be refused.
    return std::none_of(text.begin(), text.end(), [](unsigned char c) {
        return c == '$' || c == '%' || c == '\\' || c < 0x20 || c == 0x7f;
    });
}

}  // namespace

bool DesktopNotificationService::Find(Programs& programs) {
    // The user's service manager listens on the runtime folder's bus.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime || !std::filesystem::exists(std::filesystem::path(runtime) / "bus"))
        return false;
    Programs found{FindOnPath("systemd-run"), FindOnPath("systemctl"), FindOnPath("notify-send")};
    if (found.systemd_run.empty() || found.systemctl.empty() || found.notify_send.empty()) return false;
    // The caller's struct is written only once all three programs are found, so a false result
    // leaves it as it was.
    programs = std::move(found);
    return true;
}

DesktopNotificationService::DesktopNotificationService(std::string folder, Programs programs)
    : FileNotificationService(std::move(folder)), _programs(std::move(programs)) {}

std::vector<std::string> DesktopNotificationService::ScheduleCommand(const Entry& entry,
                                                                     long long seconds) const {
    const Notification& n = entry.notification;
    // The "--" ends notify-send's options, so a title that starts with a dash stays text. A delay
    // of 0 or less becomes "1s".
    return {_programs.systemd_run,
            "--user",
            "--quiet",
            "--collect",
            "--unit=" + std::string(kUnitPrefix) + std::to_string(entry.id),
            "--on-active=" + std::to_string(std::max(1LL, seconds)) + "s",
            "--timer-property=AccuracySec=1s",
            _programs.notify_send,
            "--app-name=" + DeviceInfo::ProductName(),
            "--icon=" + n.large_icon,
            "--",
            n.title,
            n.text};
}

bool DesktopNotificationService::Deliver(const Entry& entry) {
    const Notification& n = entry.notification;
    if (!IsPlainText(n.title) || !IsPlainText(n.text) || !IsPlainText(n.large_icon)) {
        Log::Error("reminders", "reminder {} refused: its text has characters the timer would expand",
                   entry.id);
        return false;
    }
    // Integer division drops the fraction: 90.7 seconds ahead gives 90. A time already past gives
    // 0 or less, which ScheduleCommand raises to 1.
    const long long seconds = (n.fire_ticks - DateTime::NowTicks()) / DateTime::kTicksPerSecond;
    if (!RunProgram(ScheduleCommand(entry, seconds))) {
        Log::Error("reminders", "the desktop did not take reminder {}", entry.id);
        return false;
    }
    return true;
}

void DesktopNotificationService::Withdraw(const std::vector<Entry>& entries) {
    // Timers of earlier runs go too, whatever this record still knows of them.
    std::vector<std::string> args = {_programs.systemctl, "--user", "--quiet", "stop",
                                     std::string(kUnitPrefix) + "*.timer"};
    // No shell expands the pattern above; systemctl matches it against the units it has loaded.
    // The recorded ids are also named one by one.
    for (const Entry& e : entries) args.push_back(std::string(kUnitPrefix) + std::to_string(e.id) + ".timer");
    RunProgram(args);
}

}  // namespace hd
