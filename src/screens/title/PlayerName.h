#pragma once
#include <string>
#include <string_view>

/// The rules of the player's name as the title's name field stores it.
class PlayerName {
public:
    /// The text as a name: malformed UTF-8 becomes U+FFFD, control characters (C0, DEL, C1) and
    /// line or paragraph separators are dropped, and it is cut to its first `max_chars`
    /// characters (code points), never inside a sequence. May be empty.
    static std::string Clean(std::string_view text, int max_chars);
};
