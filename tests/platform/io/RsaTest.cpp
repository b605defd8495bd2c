/*
 * Takes one generated key pair through hd::Rsa, encrypting with the public half and decrypting
 * with the private one, then checks that wrong keys, damaged cipher text and oversized text are
 * refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/io/Rsa.h"

namespace {

using hd::Rsa;

TEST(RsaTest, Pkcs1RoundTripsWithThePrivateKeyOnly) {
    const auto key = Rsa::Generate(1024);
    ASSERT_TRUE(key) << key.error();
    ASSERT_TRUE(key.value().isPrivate());
    // Only the modulus and exponent are copied, so decrypting with this key must fail below.
    hd::RsaKey public_key{key.value().modulus, key.value().exponent};
    const std::string text = "{\"videoAppKey\":\"k\"}";
    const auto cipher = Rsa::EncryptPkcs1(hd::AsBytes(text), public_key);
    ASSERT_TRUE(cipher) << cipher.error();
    EXPECT_EQ(cipher.value().size(), key.value().modulus.size());
    // PKCS #1 v1.5 pads at random: the same text enciphers differently each time.
    EXPECT_NE(Rsa::EncryptPkcs1(hd::AsBytes(text), public_key).value(), cipher.value());
    const auto plain = Rsa::DecryptPkcs1(cipher.value(), key.value());
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(hd::ToText(plain.value()), text);

    EXPECT_FALSE(Rsa::DecryptPkcs1(cipher.value(), public_key));
    hd::Bytes damaged = cipher.value();
    // One flipped bit changes the whole deciphered number, which then almost surely lacks the
    // leading bytes 00 02 of the padding.
    damaged[5] ^= 0x40;
    EXPECT_FALSE(Rsa::DecryptPkcs1(damaged, key.value()));
    // At most the modulus less 11 bytes fits.
    const std::string longest(key.value().modulus.size() - 11, 'x');
    // A 1024-bit modulus has 128 bytes, so 117 fit and 118 do not.
    EXPECT_TRUE(Rsa::EncryptPkcs1(hd::AsBytes(longest), public_key));
    EXPECT_FALSE(Rsa::EncryptPkcs1(hd::AsBytes(longest + "x"), public_key));
    EXPECT_FALSE(Rsa::EncryptPkcs1(hd::AsBytes(text), hd::RsaKey{}));
}

}  // namespace
