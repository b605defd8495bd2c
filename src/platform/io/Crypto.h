#pragma once
// Cryptographic primitives on plain bytes; the library behind them stays in Crypto.cpp.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/io/Result.h"

namespace hd {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

/// Views the characters of a text as bytes (UTF-8 in, UTF-8 out).
inline ByteSpan AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string ToText(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class Crypto {
public:
    static constexpr std::size_t kAesBlockSize = 16;
    static constexpr std::size_t kAes128KeySize = 16;
    using Md5Digest = std::array<std::uint8_t, 16>;

    /// AES-128-CBC with PKCS#7 padding. Key and IV are 16 bytes each; the cipher text has
    /// 16 * (n / 16 + 1) bytes for n plain bytes (a full padding block when n is a multiple of 16).
    static Result<Bytes> AesCbcEncrypt(ByteSpan plain, ByteSpan key, ByteSpan iv);
    /// The inverse; fails on a wrong key or IV size, a length that is not a whole number of blocks
    /// or bad padding (which is also how a wrong key usually shows).
    static Result<Bytes> AesCbcDecrypt(ByteSpan cipher, ByteSpan key, ByteSpan iv);

    static Md5Digest Md5(ByteSpan data);
    /// Lower-case hexadecimal, two digits a byte.
    static std::string ToHex(ByteSpan bytes);
};

}  // namespace hd
