/*
 * Compares the cipher wrapper with the plain AES-CBC primitive, then checks round trips, damaged
 * input and damaged settings. The wrapper is static: it takes its key and IV from
 * settings/Deployment.json under the assets path, keeps them until Unload, and lets Reset replace
 * the key alone. Encrypt and Decrypt return a result that holds either a value or an error text,
 * so each result is tested before its value is used.
 */
#include "framework/cipher/Aes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/io/Base64.h"
#include "platform/io/Paths.h"

namespace {

class AesTest : public ::testing::Test {
protected:
    void SetUp() override { hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS); }
};

TEST_F(AesTest, ReadsKeyAndIvFromTheDeploymentSettings) {
    ASSERT_TRUE(NUK::Aes::isReady());
    // The same cipher text as the primitive under the shipped pair: the file is what is used.
    auto expected = hd::Crypto::AesCbcEncrypt(hd::AsBytes("system"), hd::AsBytes("Hx4rQe9wTb2nYs6k"),
                                              hd::AsBytes("Mf3oKa8pVd1qWj5z"));
    ASSERT_TRUE(expected);
    auto text = NUK::Aes::Encrypt("system");
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(text.value(), hd::Base64::Encode(expected.value()));
}

TEST_F(AesTest, ShortNamesGiveOneBlockAndEqualTextsEqualCiphers) {
    // Up to 15 bytes are padded to one block of 16. Base64 turns 16 bytes into 24 characters, and
    // as 16 is 5 * 3 + 1 the last group ends in "==". A name of 16 bytes would already need a
    // second block.
    for (std::string_view name : {"system", "welcome", "a", "fifteen-bytes!!"}) {
        auto a = NUK::Aes::Encrypt(name);
        auto b = NUK::Aes::Encrypt(name);
        ASSERT_TRUE(a && b);
        // Equal texts give equal ciphers because the key and the IV are both fixed.
        EXPECT_EQ(a.value(), b.value());
        EXPECT_EQ(a.value().size(), 24u) << name;
        EXPECT_EQ(a.value().substr(22), "==") << name;
        auto back = NUK::Aes::Decrypt(a.value());
        ASSERT_TRUE(back);
        EXPECT_EQ(back.value(), name);
    }
}

TEST_F(AesTest, RawAndBase64FormsAgree) {
    const std::string json = R"({"lastTicks":0})";
    // The flag chooses the form: false gives the cipher bytes as they are, true the same bytes as
    // Base64 text. Decrypt must be given the same flag.
    auto raw = NUK::Aes::Encrypt(hd::AsBytes(json), false);
    auto text = NUK::Aes::Encrypt(hd::AsBytes(json), true);
    ASSERT_TRUE(raw && text);
    EXPECT_EQ(hd::ToText(text.value()), hd::Base64::Encode(raw.value()));
    auto from_raw = NUK::Aes::Decrypt(raw.value(), false);
    auto from_text = NUK::Aes::Decrypt(text.value(), true);
    ASSERT_TRUE(from_raw && from_text);
    EXPECT_EQ(hd::ToText(from_raw.value()), json);
    EXPECT_EQ(hd::ToText(from_text.value()), json);
}

TEST_F(AesTest, DecryptReportsBadInput) {
    auto good = NUK::Aes::Encrypt("a record");
    ASSERT_TRUE(good);
    // The first is not Base64. The other two decode, but to 9 bytes (12 characters) and 3 bytes,
    // and CBC input must be a multiple of 16.
    for (std::string bad : {std::string("not base64!"), good.value().substr(0, 12), std::string("QUJD")}) {
        auto r = NUK::Aes::Decrypt(bad);
        EXPECT_FALSE(r) << bad;
        EXPECT_FALSE(r.error().empty());
    }
}

TEST_F(AesTest, ResetChangesTheKeyButKeepsTheIv) {
    auto before = NUK::Aes::Encrypt("system");
    ASSERT_TRUE(NUK::Aes::Reset("0123456789abcdef"));
    auto after = NUK::Aes::Encrypt("system");
    ASSERT_TRUE(before && after);
    EXPECT_NE(before.value(), after.value());
    auto expected = hd::Crypto::AesCbcEncrypt(hd::AsBytes("system"), hd::AsBytes("0123456789abcdef"),
                                              hd::AsBytes("Mf3oKa8pVd1qWj5z"));
    EXPECT_EQ(after.value(), hd::Base64::Encode(expected.value()));
    EXPECT_FALSE(NUK::Aes::Reset("short"));
}

TEST_F(AesTest, MissingOrBadSettingsLeaveTheCipherUnusable) {
    hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
    // The process id keeps runs that share the temporary directory apart.
    const auto dir = std::filesystem::temp_directory_path() / ("aes_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "settings");
    hd::Paths::SetAssetsPath(dir.string());
    const char* contents[] = {
        nullptr,  // no file
        "not json",
        R"({"cipherKey":"Hx4rQe9wTb2nYs6k"})",
        R"({"cipherKey":"short","cipherIv":"Mf3oKa8pVd1qWj5z"})",
        R"({"cipherKey":"Hx4rQe9wTb2nYs6k","cipherIv":12})",
    };
    for (const char* content : contents) {
        std::filesystem::remove(dir / "settings" / "Deployment.json");
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the cipher reads it. A null entry leaves the folder without a file.
        if (content) std::ofstream(dir / "settings" / "Deployment.json") << content;
        // Drops the pair that is already loaded, so the next use has to read the settings of this
        // pass.
        NUK::Aes::Unload();
        EXPECT_FALSE(NUK::Aes::isReady()) << (content ? content : "(no file)");
        auto r = NUK::Aes::Encrypt("system");
        EXPECT_FALSE(r);
        EXPECT_NE(r.error().find("Deployment.json"), std::string::npos) << r.error();
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
