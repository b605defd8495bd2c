#pragma once
// Tagged diagnostic lines on standard error ("[tag] level: message").
#include <string_view>

#include <fmt/format.h>

namespace hd {

enum class eLogLevel { Info, Warning, Error };

class Log {
public:
    using Sink = void (*)(eLogLevel level, std::string_view tag, std::string_view message);
    static void Write(eLogLevel level, std::string_view tag, std::string_view message);
    /// Replaces the standard-error sink (tests silence or capture expected errors); null restores it.
    static void SetSink(Sink sink);
    /// Info lines are dropped unless verbose.
    static void SetVerbose(bool verbose);

    template <class... A>
    static void Info(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
        Write(eLogLevel::Info, tag, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Warning(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
        Write(eLogLevel::Warning, tag, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    static void Error(std::string_view tag, fmt::format_string<A...> f, A&&... a) {
        Write(eLogLevel::Error, tag, fmt::format(f, std::forward<A>(a)...));
    }
};

}  // namespace hd
