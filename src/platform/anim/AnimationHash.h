#pragma once
#include <cstdint>
#include <string_view>

namespace hd {

/// The animation system's name-to-hash function: CRC-32 (IEEE 802.3) of the name's bytes, read as
/// a signed int. Stable across runs, builds and machines, so hashes may be stored in content.
class AnimationHash {
public:
    static int StringToHash(std::string_view name);
};

}  // namespace hd
