#pragma once
#include <string_view>

namespace NUK {

struct PartDefinitions {
    enum class ePart : int { Logo = 0, Main = 1, Max = 2 };
    /// The member's name ("Logo", "Main"); empty for values that are not parts.
    static std::string_view Name(ePart part) {
        switch (part) {
            case ePart::Logo: return "Logo";
            case ePart::Main: return "Main";
            default: return {};
        }
    }
};

}  // namespace NUK
