#pragma once
// IEEE 754 half-precision conversion for 16-bit float textures.
#include <cstdint>

namespace hd {

struct Half {
    /// Rounds to nearest even; out-of-range values become infinity, NaN stays NaN.
    static uint16_t FromFloat(float value);
    static float ToFloat(uint16_t half);
};

}  // namespace hd
