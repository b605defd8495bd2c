#pragma once
#include <string_view>

namespace hd {

/// Opens web pages in the player's browser.
class Url {
public:
    /// Opens an http or https address; anything else (other schemes, spaces, control characters)
    /// is refused and logged. Every opened address is reported as {"event":"url"}. Without a
    /// window nothing is launched.
    static bool Open(std::string_view url);
    /// Whether Open would accept the address.
    static bool IsAllowed(std::string_view url);
};

}  // namespace hd
