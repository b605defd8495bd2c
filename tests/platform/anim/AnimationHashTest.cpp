/*
 * Pins StringToHash to known CRC-32 values and checks that two similar state names hash apart.
 */
#include "platform/anim/AnimationHash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(AnimationHashTest, IsCrc32OfTheName) {
    // The CRC-32 check value and two other published ones.
    struct Case {
        const char* name;
        std::uint32_t crc;
    } cases[] = {
        {"123456789", 0xCBF43926u}, {"", 0u}, {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
    for (const Case& c : cases) {
        // Compared unsigned, because a value such as 0xCBF43926 is negative when held in an int.
        EXPECT_EQ(static_cast<std::uint32_t>(hd::AnimationHash::StringToHash(c.name)), c.crc) << c.name;
    }
    EXPECT_NE(hd::AnimationHash::StringToHash("Run00"), hd::AnimationHash::StringToHash("Run01"));
}

}  // namespace
