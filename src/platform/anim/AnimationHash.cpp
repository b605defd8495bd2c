/*
 * Hashes a name with a table-driven CRC-32 whose table is built at compile time.
 */
#include "platform/anim/AnimationHash.h"

#include <array>

namespace hd {
namespace {

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Runs one byte value through eight single-bit steps, lowest bit first, so that hashing
        // needs one lookup per byte.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto kTable = MakeTable();

}  // namespace

int AnimationHash::StringToHash(std::string_view name) {
    std::uint32_t crc = 0xFFFFFFFFu;
    // Reading as unsigned char keeps the result the same whether plain char is signed or not.
    for (unsigned char ch : name) crc = kTable[(crc ^ ch) & 0xFF] ^ (crc >> 8);
    return static_cast<int>(crc ^ 0xFFFFFFFFu);
}

}  // namespace hd
