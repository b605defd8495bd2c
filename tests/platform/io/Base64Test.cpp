/*
 * Pins hd::Base64 to known vectors in both directions, round-trips prefixes of a byte ramp, and
 * lists malformed strings that decoding has to refuse. Decode returns a result that converts to
 * true on success and otherwise carries an error text, so the tests check it before they take the
 * value. Encoding has no failure path here and gives its string directly.
 */
#include "platform/io/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, EncodesAndDecodesTheRfc4648Vectors) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hd::Base64::Encode(hd::AsBytes(c.plain)), c.encoded);
        auto decoded = hd::Base64::Decode(c.encoded);
        ASSERT_TRUE(decoded) << c.encoded << ": " << decoded.error();
        EXPECT_EQ(hd::ToText(decoded.value()), c.plain);
        EXPECT_EQ(hd::Base64::EncodedSize(std::string_view(c.plain).size()),
                  std::string_view(c.encoded).size());
    }
}

TEST(Base64Test, UsesPlusAndSlashAndRoundTripsEveryByte) {
    // The 24 bits split into 62, 63, 62, 63, the two values whose characters differ in the
    // URL-safe alphabet.
    EXPECT_EQ(hd::Base64::Encode(hd::Bytes{0xFB, 0xFF, 0xBF}), "+/+/");
    hd::Bytes all(256);
    for (int i = 0; i < 256; ++i) all[i] = static_cast<std::uint8_t>(i);
    // 37 leaves 1 when divided by 3, so the lengths 0, 37, 74 and so on pass through all three
    // padding cases.
    for (std::size_t n = 0; n <= all.size(); n += 37) {
        hd::ByteSpan part(all.data(), n);
        const std::string text = hd::Base64::Encode(part);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        auto back = hd::Base64::Decode(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.value(), hd::Bytes(part.begin(), part.end()));
    }
}

TEST(Base64Test, StrictDecodingRejectsBadText) {
    const char* bad[] = {
        "Zg=",         // length
        "Zg",          // unpadded
        "Zm9vYg==\n",  // line break
        "Zm9v Yg==",   // space
        "Zm=v",        // padding in the middle of a quantum
        "Zg==Zm9v",    // padding before the end
        "Z===",        // too much padding
        "====",        //
        "Zh==",        // non-zero padding bits
        "Zm9=",        //
        "Zm-v",        // URL-safe alphabet is not ours
        "Zm_v",        //
    };
    // A lenient decoder would read "Zh==" as "f", just like "Zg==": h is 33, binary 100001, and
    // its low four bits lie beyond the single byte.
    for (const char* text : bad) {
        auto r = hd::Base64::Decode(text);
        EXPECT_FALSE(r) << "'" << text << "' decoded";
        EXPECT_FALSE(r.error().empty());
    }
}

}  // namespace
