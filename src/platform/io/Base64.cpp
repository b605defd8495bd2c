/*
 * Turns bytes into Base64 text and back, three bytes to four characters at a time. Both directions
 * pass through a 24-bit group and rest on one alphabet: encoding indexes it, and decoding uses a
 * reverse table built from it at compile time. The first bad group ends decoding with an error, so
 * a caller gets no partial output.
 */
#include "platform/io/Base64.h"

#include <array>

namespace hd {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Real digits are 0 to 63, so this value cannot clash with one. '=' maps to it too.
constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    for (std::uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr auto kDecode = MakeDecodeTable();

}  // namespace

std::string Base64::Encode(ByteSpan bytes) {
    std::string text;
    text.reserve(EncodedSize(bytes.size()));
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        text.push_back(kAlphabet[(v >> 18) & 63]);
        text.push_back(kAlphabet[(v >> 12) & 63]);
        text.push_back(kAlphabet[(v >> 6) & 63]);
        text.push_back(kAlphabet[v & 63]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // A single left-over byte 0x4D gives v = 0x4D0000, then the digits 19 and 16, and so
        // "TQ==".
        std::uint32_t v = bytes[i] << 16;
        if (rest == 2) v |= bytes[i + 1] << 8;
        text.push_back(kAlphabet[(v >> 18) & 63]);
        text.push_back(kAlphabet[(v >> 12) & 63]);
        text.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        text.push_back('=');
    }
    return text;
}

Result<Bytes> Base64::Decode(std::string_view text) {
    if (text.size() % 4 != 0) return Result<Bytes>::Fail("Base64 text length is not a multiple of 4");
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::size_t pad = 0;
        if (last) {
            if (text[i + 3] == '=') ++pad;
            // A '=' in the third place counts only if the fourth is '=' too, so "TQ=A" keeps pad
            // at 0 and fails at the table lookup.
            if (pad == 1 && text[i + 2] == '=') ++pad;
        }
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            // Padded places shift in zeros, so the decoded bytes sit at the same positions in v
            // with or without padding.
            if (k >= 4 - pad) {
                v <<= 6;
                continue;
            }
            const std::uint8_t d = kDecode[static_cast<unsigned char>(text[i + k])];
            if (d == kInvalid) {
                return Result<Bytes>::Fail(text[i + k] == '=' ? "Base64 padding in the middle of the text"
                                                              : "a character outside the Base64 alphabet");
            }
            v = (v << 6) | d;
        }
        // The bits below the last real byte must be zero: "TQ==" gives 0x4D0000 and passes, while
        // "TR==" gives 0x4D1000 and fails instead of decoding to the same byte 0x4D.
        if ((pad == 1 && (v & 0xFF) != 0) || (pad == 2 && (v & 0xFFFF) != 0)) {
            return Result<Bytes>::Fail("Base64 padding bits are not zero");
        }
        out.push_back(static_cast<std::uint8_t>(v >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(v >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(v));
    }
    return Result<Bytes>::Ok(std::move(out));
}

}  // namespace hd
