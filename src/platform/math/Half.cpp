/*
 * Converts between 32-bit and 16-bit floats by integer work on their bit patterns. Both directions
 * carry the sign over separately and treat infinity or NaN, subnormal and normal values as
 * separate cases.
 */
#include "platform/math/Half.h"

#include <cstring>

namespace hd {

uint16_t Half::FromFloat(float value) {
    uint32_t f;
    std::memcpy(&f, &value, sizeof f);
    const uint32_t sign = (f >> 16) & 0x8000u;
    const uint32_t abs = f & 0x7FFFFFFFu;
    // A NaN's payload is replaced by one set mantissa bit, so it cannot turn into infinity.
    if (abs >= 0x7F800000u) return static_cast<uint16_t>(sign | 0x7C00u | (abs > 0x7F800000u ? 0x200u : 0u));
    // 65520 lies halfway between 65504 and 65536, and the tie goes up.
    if (abs >= 0x477FF000u) return static_cast<uint16_t>(sign | 0x7C00u);  // rounds past the largest half
    if (abs < 0x38800000u) {
        // Subnormal half (or zero): shift the mantissa with its implicit bit into place.
        if (abs < 0x33000000u) return static_cast<uint16_t>(sign);
        const uint32_t exp = abs >> 23;
        const uint32_t mant = (abs & 0x7FFFFFu) | 0x800000u;
        // Ranges from 14 to 24 here. For 2^-24, exp is 103 and the shift 23, leaving half = 1, the
        // smallest subnormal.
        const uint32_t shift = 126u - exp;
        uint32_t half = mant >> shift;
        const uint32_t rest = mant & ((1u << shift) - 1u);
        const uint32_t halfway = 1u << (shift - 1u);
        if (rest > halfway || (rest == halfway && (half & 1u))) ++half;
        return static_cast<uint16_t>(sign | half);
    }
    // Subtracting 112 << 23 changes the exponent bias from 127 to 15: 1.0f, 0x3F800000, becomes
    // 0x3C00.
    uint32_t half = ((abs - 0x38000000u) >> 13);
    const uint32_t rest = abs & 0x1FFFu;
    // A carry out of the mantissa runs into the exponent, which is the correct next half.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1u))) ++half;
    return static_cast<uint16_t>(sign | half);
}

float Half::ToFloat(uint16_t h) {
    const uint32_t sign = (h & 0x8000u) << 16;
    uint32_t exp = (h >> 10) & 0x1Fu;
    uint32_t mant = h & 0x3FFu;
    uint32_t f;
    if (exp == 0x1Fu) {
        f = sign | 0x7F800000u | (mant << 13);
    } else if (exp == 0) {
        if (mant == 0) {
            f = sign;
        } else {
            // Normalise the subnormal.
            exp = 127 - 15 + 1;
            // Each shift doubles the mantissa, so the exponent drops by one. For mant = 1, ten
            // shifts take exp from 113 to 103, which is 2^-24.
            while (!(mant & 0x400u)) {
                mant <<= 1;
                --exp;
            }
            f = sign | (exp << 23) | ((mant & 0x3FFu) << 13);
        }
    } else {
        f = sign | ((exp + 127 - 15) << 23) | (mant << 13);
    }
    float out;
    std::memcpy(&out, &f, sizeof out);
    return out;
}

}  // namespace hd
