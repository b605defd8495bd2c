/*
 * Turns the argument list into settings on an AppOptions and prints the matching help. A single
 * static table describes the switches, and both Parse and Usage walk it, so a new row is accepted
 * and documented at once. Parse finds the row for an argument, works out whether a value belongs
 * to it, and hands that text to the row's apply function, which checks it and stores it. A refusal
 * comes back as an error message built from the same row.
 */
#include "platform/app/CommandLine.h"

#include <charconv>
#include <functional>
#include <optional>

#include <fmt/format.h>

#include "platform/jobs/WorkerThreads.h"

namespace hd {
namespace {

// One row of the switch table. Whether `value` is null decides how Parse reads the arguments;
// otherwise it is just the placeholder shown in messages and usage.
struct Switch {
    const char* name;
    const char* value;  // null for a flag
    const char* help;
    // Returns false to refuse the value. The flag rows return the assignment itself, which is
    // true, so they cannot fail.
    std::function<bool(AppOptions&, const std::string&)> apply;
    std::string expected;  // what a good value looks like, for the error message
};

// Accepts the text only if the number fills it completely: "12" passes, while "12x", " 12", "+12"
// and an empty string fail. A number too large for T fails too. `out` may be written even when the
// result is false, as "12x" stores 12 first.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// Parses into a local so that `out` keeps its earlier state, set or unset, when the text is
// refused. Both bounds are allowed values.
bool ParseInRange(const std::string& text, std::optional<int>& out, int lo, int hi) {
    int n = 0;
    if (!ParseNumber(text, n) || n < lo || n > hi) return false;
    out = n;
    return true;
}

std::string Range(int lo, int hi) {
    return fmt::format("a whole number from {} to {}", lo, hi);
}

// Built on the first call and kept for the rest of the process, so the Switch pointer held in
// Parse stays valid.
const std::vector<Switch>& Switches() {
    static const std::vector<Switch> s = {
        {"--headless", nullptr, "run without a window or sound, on a virtual clock",
         [](AppOptions& o, const std::string&) { return o.headless = true; }},
        {"--mute", nullptr, "play without sound (the sound card is not opened)",
         [](AppOptions& o, const std::string&) { return o.mute = true; }},
        {"--data-dir", "DIR", "persistent data folder (default $XDG_DATA_HOME/hordedash)",
         [](AppOptions& o, const std::string& v) {
             o.data_dir = v;
             return !v.empty();
         }},
        {"--seed", "N", "seed of the random stream (default 0)",
         [](AppOptions& o, const std::string& v) { return ParseNumber(v, o.seed); }},
        {"--frames", "N", "run N frames (1 or more), then quit as a player closing the game would",
         [](AppOptions& o, const std::string& v) {
             // A local keeps `frames` untouched when the value is refused; 0 and negative numbers
             // parse but fail the lower bound.
             int64_t n = 0;
             if (!ParseNumber(v, n) || n < 1) return false;
             o.frames = n;
             return true;
         },
         "a whole number from 1 up"},
        {"--events", "FILE", "write one JSON object a line per observable event ('-': standard output)",
         [](AppOptions& o, const std::string& v) {
             o.events_path = v;
             return !v.empty();
         }},
        {"--width", "N", "window width in points, 64 to 16384 (default: as last time, or 540)",
         [](AppOptions& o, const std::string& v) {
             return ParseInRange(v, o.width, AppOptions::kMinWindowSize, AppOptions::kMaxWindowSize);
         },
         Range(AppOptions::kMinWindowSize, AppOptions::kMaxWindowSize)},
        {"--height", "N", "window height in points, 64 to 16384 (default: as last time, or 960)",
         [](AppOptions& o, const std::string& v) {
             return ParseInRange(v, o.height, AppOptions::kMinWindowSize, AppOptions::kMaxWindowSize);
         },
         Range(AppOptions::kMinWindowSize, AppOptions::kMaxWindowSize)},
        {"--fullscreen", nullptr, "start in full screen (default: as last time; F11 or Alt+Enter toggles)",
         [](AppOptions& o, const std::string&) { return o.fullscreen = true; }},
        {"--threads", "N", "threads of every worker pool, 1 to 64 (default: the core count)",
         [](AppOptions& o, const std::string& v) {
             // This row has no `expected` text, so a bad value gets the shorter error message.
             int n = 0;
             if (!ParseNumber(v, n) || n < WorkerThreads::kMin || n > WorkerThreads::kMax) return false;
             o.threads = n;
             return true;
         }},
        {"--autoplay", nullptr, "let a bot play through the screens with scripted touches",
         [](AppOptions& o, const std::string&) { return o.autoplay = true; }},
        {"--levels", "N",
         "play N levels (1 or more), then quit as a player closing the game would, once the title "
         "has opened again",
         [](AppOptions& o, const std::string& v) { return ParseInRange(v, o.levels, 1, AppOptions::kMaxLevels); },
         Range(1, AppOptions::kMaxLevels)},
        {"--offline", nullptr, "play as a device without a network (videos and rewards unavailable)",
         [](AppOptions& o, const std::string&) { return o.offline = true; }},
        {"--showcase", nullptr,
         "show every runner model, zombie clip and effect with captions instead of the game",
         [](AppOptions& o, const std::string&) { return o.showcase = true; }},
        {"--stage", "N", "show stage N (1 to 999) with a fly-over of its course instead of the game",
         [](AppOptions& o, const std::string& v) {
             // --stage and --bonus share `stage_view`, and the flag tells them apart. The last one
             // given wins: "--stage 3 --bonus 5" ends as bonus stage 5.
             o.stage_view_bonus = false;
             return ParseInRange(v, o.stage_view, 1, AppOptions::kMaxStageView);
         },
         Range(1, AppOptions::kMaxStageView)},
        {"--bonus", "N", "show bonus stage N (1 to 999) with a fly-over of its course instead of the game",
         [](AppOptions& o, const std::string& v) {
             o.stage_view_bonus = true;
             return ParseInRange(v, o.stage_view, 1, AppOptions::kMaxStageView);
         },
         Range(1, AppOptions::kMaxStageView)},
        {"--screenshot", "FILE", "write the last frame as a PNG before quitting",
         [](AppOptions& o, const std::string& v) {
             o.screenshot_path = v;
             return !v.empty();
         }},
        {"--fps", "N", "frames per second, 10 to 240 (default 30); the game runs the same at any rate",
         [](AppOptions& o, const std::string& v) {
             return ParseInRange(v, o.fps, AppOptions::kMinFps, AppOptions::kMaxFps);
         },
         Range(AppOptions::kMinFps, AppOptions::kMaxFps)},
    };
    return s;
}

}  // namespace

// Works from left to right, and a repeated switch overwrites its earlier value. The first element
// is already read as a switch, so the program name must not be in `args`. On Error or Help,
// `options` keeps what the arguments before it stored. Help ends the parse at once, so mistakes
// after it go unreported.
CommandLine::eResult CommandLine::Parse(const std::vector<std::string>& args, AppOptions& options,
                                        std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") return eResult::Help;
        std::string name = arg, value;
        bool inline_value = false;
        // Splits at the first '=', so "--data-dir=a=b" gives the value "a=b". Arguments without
        // the leading "--" are not split.
        if (auto eq = arg.find('='); eq != std::string::npos && arg.rfind("--", 0) == 0) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inline_value = true;
        }
        const Switch* sw = nullptr;
        // Names must match in full; abbreviations are unknown switches.
        for (const Switch& s : Switches())
            if (name == s.name) sw = &s;
        if (!sw) {
            error = fmt::format("unknown switch '{}'", arg);
            return eResult::Error;
        }
        // The next argument is taken as it stands, even if it looks like a switch: "--seed --mute"
        // tries "--mute" as the seed and is refused as a bad value.
        if (sw->value && !inline_value) {
            if (i + 1 >= args.size()) {
                error = fmt::format("{} needs a value ({})", sw->name, sw->value);
                return eResult::Error;
            }
            value = args[++i];
        } else if (!sw->value && inline_value) {
            error = fmt::format("{} takes no value", sw->name);
            return eResult::Error;
        }
        // Flags arrive here with an empty value, which their functions ignore.
        if (!sw->apply(options, value)) {
            error = !sw->expected.empty()
                        ? fmt::format("bad value '{}' for {} ({})", value, sw->name, sw->expected)
                        : fmt::format("bad value '{}' for {}", value, sw->name);
            return eResult::Error;
        }
    }
    return eResult::Run;
}

// --help is added by hand because Parse answers it before the table is searched.
std::string CommandLine::Usage(const std::string& program) {
    std::string text = fmt::format("usage: {} [switches]\n\nswitches:\n", program);
    for (const Switch& s : Switches()) {
        std::string left = s.value ? fmt::format("{} {}", s.name, s.value) : s.name;
        // Pads the left column to 18 characters; the longest entry, "--screenshot FILE", takes 17.
        // A longer one would not be cut but would push its help text out of line.
        text += fmt::format("  {:<18} {}\n", left, s.help);
    }
    text += fmt::format("  {:<18} {}\n", "--help", "show this text");
    return text;
}

}  // namespace hd
