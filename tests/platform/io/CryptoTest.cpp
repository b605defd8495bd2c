/*
 * Holds hd::Crypto to published AES-128-CBC and MD5 vectors, and probes the padding and the
 * malformed input around them. The AES tests share one key and IV, decoded from hex at namespace
 * scope, and pass what AesCbcEncrypt gives on to AesCbcDecrypt. Decryption returns the text
 * without its padding, so a round trip can be compared with the plain bytes directly.
 */
#include "platform/io/Crypto.h"

#include <gtest/gtest.h>

namespace {

// Takes two digits at a time. The bound i + 1 < size drops an odd last digit, so "abc" gives the
// single byte 0xab, and std::stoi throws on a pair such as "zz".
hd::Bytes FromHex(std::string_view hex) {
    hd::Bytes bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

// NIST SP 800-38A, F.2.1 (CBC-AES128.Encrypt), first two blocks.
const hd::Bytes kNistKey = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
const hd::Bytes kNistIv = FromHex("000102030405060708090a0b0c0d0e0f");
const hd::Bytes kNistPlain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
const std::string kNistCipherHex = "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2";

TEST(CryptoTest, AesCbcMatchesTheNistVectorAndAddsAFullPaddingBlock) {
    auto cipher = hd::Crypto::AesCbcEncrypt(kNistPlain, kNistKey, kNistIv);
    ASSERT_TRUE(cipher) << cipher.error();
    ASSERT_EQ(cipher.value().size(), 48u);  // two blocks of text, one of padding
    // The vector covers the text blocks alone. The third block enciphers the sixteen 0x10 bytes
    // that PKCS #7 adds when the text already ends on a block boundary.
    EXPECT_EQ(hd::Crypto::ToHex(hd::ByteSpan(cipher.value()).first(32)), kNistCipherHex);

    auto plain = hd::Crypto::AesCbcDecrypt(cipher.value(), kNistKey, kNistIv);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain.value(), kNistPlain);
}

TEST(CryptoTest, CipherLengthFollowsPkcs7) {
    for (std::size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u}) {
        hd::Bytes plain(n, 0x41);
        auto cipher = hd::Crypto::AesCbcEncrypt(plain, kNistKey, kNistIv);
        ASSERT_TRUE(cipher);
        // At least one byte of padding is added, so a length of 15 gives 16, 16 gives 32 and 100
        // gives 112.
        EXPECT_EQ(cipher.value().size(), 16 * (n / 16 + 1)) << "plain length " << n;
        auto back = hd::Crypto::AesCbcDecrypt(cipher.value(), kNistKey, kNistIv);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.value(), plain);
    }
}

TEST(CryptoTest, DecryptRejectsMalformedInput) {
    const std::string text = "a short record";
    // Fourteen characters and two bytes of padding make one 16-byte block, so the swap below
    // replaces the whole cipher text.
    auto good = hd::Crypto::AesCbcEncrypt(hd::AsBytes(text), kNistKey, kNistIv).value();
    hd::Bytes truncated(good.begin(), good.end() - 1);
    hd::Bytes no_blocks;
    // The last block decrypts to garbage padding when it is swapped for the IV itself.
    hd::Bytes bad_padding = good;
    std::copy(kNistIv.begin(), kNistIv.end(), bad_padding.end() - 16);
    struct Case {
        const char* what;
        hd::Bytes cipher;
        hd::Bytes key;
        hd::Bytes iv;
    } cases[] = {
        {"not whole blocks", truncated, kNistKey, kNistIv},
        {"empty", no_blocks, kNistKey, kNistIv},
        {"short key", good, hd::Bytes(15, 1), kNistIv},
        {"long iv", good, kNistKey, hd::Bytes(17, 1)},
    };
    // Each row spoils one argument and keeps the other two valid, so a row that decrypts points at
    // one absent check.
    for (const Case& c : cases) {
        auto r = hd::Crypto::AesCbcDecrypt(c.cipher, c.key, c.iv);
        EXPECT_FALSE(r) << c.what;
        EXPECT_FALSE(r.error().empty()) << c.what;
    }
    auto padded = hd::Crypto::AesCbcDecrypt(bad_padding, kNistKey, kNistIv);
    // Either outcome is accepted, because about one random block in 256 ends in 0x01, which is
    // already valid padding.
    if (padded) {
        // A random last block can end in valid padding by chance; then the text must differ.
        EXPECT_NE(hd::ToText(padded.value()), text);
    }
}

TEST(CryptoTest, Md5MatchesRfc1321) {
    struct Case {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The 80-digit text is the only one longer than a 64-byte MD5 block, so it alone tests
    // carrying the state through full blocks of input.
    for (const Case& c : cases)
        EXPECT_EQ(hd::Crypto::ToHex(hd::Crypto::Md5(hd::AsBytes(c.text))), c.digest) << c.text;
}

}  // namespace
