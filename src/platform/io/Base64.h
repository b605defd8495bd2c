#pragma once
// Base64 of RFC 4648: the standard alphabet with "+" and "/", "=" padding, no line breaks.
#include <string>
#include <string_view>

#include "platform/io/Crypto.h"

namespace hd {

class Base64 {
public:
    static std::string Encode(ByteSpan bytes);
    /// Strict: fails on a length that is not a multiple of 4, a character outside the alphabet,
    /// misplaced padding, or padding bits that are not zero (so every text has one decoding).
    static Result<Bytes> Decode(std::string_view text);
    /// The length of the encoding of n bytes: 4 * ceil(n / 3).
    static constexpr std::size_t EncodedSize(std::size_t n) { return 4 * ((n + 2) / 3); }
};

}  // namespace hd
