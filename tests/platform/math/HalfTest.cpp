/*
 * Checks conversion between 32-bit floats and 16-bit halves in both directions, first against
 * fixed bit patterns at the edges of the format, then by round trip.
 */
#include "platform/math/Half.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using hd::Half;

TEST(HalfTest, ConvertsKnownValues) {
    struct Case {
        float value;
        uint16_t bits;
    } cases[] = {
        {0.0f, 0x0000},
        {-0.0f, 0x8000},
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.5f, 0x3800},
        {65504.0f, 0x7BFF},
        {0.1f, 0x2E66},
        {6.1035156e-5f, 0x0400},
        {5.9604645e-8f, 0x0001},
        {70000.0f, 0x7C00},
        {std::numeric_limits<float>::infinity(), 0x7C00},
        {1e-9f, 0x0000},
        {1.00048828125f, 0x3C00},  // halfway between 1 and the next half: rounds to even
        {2.9802322e-8f, 0x0000},   // halfway between zero and the smallest half: to even, zero
    };
    // Results are compared as bits because 0.0f == -0.0f would hide a lost sign.
    for (const Case& c : cases) EXPECT_EQ(Half::FromFloat(c.value), c.bits) << c.value;
}

TEST(HalfTest, RoundTripsWhatHalfCanHold) {
    // 1.1920929e-7 is two steps of the smallest half, so a subnormal has to survive too.
    for (float v : {0.0f, 1.0f, -3.5f, 1024.0f, 0.000244140625f, 6.1035156e-5f, 1.1920929e-7f, 65504.0f})
        EXPECT_EQ(Half::ToFloat(Half::FromFloat(v)), v) << v;
    // NaN is unequal to itself, hence isnan.
    EXPECT_TRUE(std::isnan(Half::ToFloat(Half::FromFloat(std::nanf("")))));
    // Halves between 2 and 4 lie about 0.00195 apart, so rounding stays within 2e-3.
    EXPECT_NEAR(Half::ToFloat(Half::FromFloat(3.14159f)), 3.14159f, 2e-3f);
}
