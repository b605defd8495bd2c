/*
 * Turns raw text into a storable name, working on decoded code points.
 */
#include "screens/title/PlayerName.h"

#include "platform/ui/TextLayout.h"

namespace {

bool IsControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

}  // namespace

std::string PlayerName::Clean(std::string_view text, int max_chars) {
    std::u32string kept;
    for (char32_t c : hd::DecodeUtf8(text)) {
        // The limit counts kept characters only: "A\tB" with 2 gives "AB".
        if (static_cast<int>(kept.size()) >= max_chars) break;
        if (!IsControl(c)) kept.push_back(c);
    }
    return hd::EncodeUtf8(kept);
}
