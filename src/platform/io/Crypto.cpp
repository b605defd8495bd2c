/*
 * Encrypts and decrypts buffers with AES-128-CBC, computes MD5 digests and prints bytes as hex,
 * using OpenSSL's EVP interface. Both cipher directions share RunCipher, which checks sizes, then
 * runs the init, update and final steps in the order EVP requires. Cipher failures come back as a
 * failed Result with OpenSSL's own reason added where there is one.
 */
#include "platform/io/Crypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace hd {
namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// Reports the oldest entry of the thread's OpenSSL error queue and clears the rest, so that a
// left-over entry cannot turn up in the message of a later, unrelated failure.
std::string OpenSslError(const char* what) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

Result<Bytes> RunCipher(ByteSpan input, ByteSpan key, ByteSpan iv, bool encrypt) {
    // EVP receives the key and IV as bare pointers and reads 16 bytes from each, so both sizes
    // must be checked before the set-up call.
    if (key.size() != Crypto::kAes128KeySize) return Result<Bytes>::Fail("the AES key must be 16 bytes");
    if (iv.size() != Crypto::kAesBlockSize) return Result<Bytes>::Fail("the AES IV must be 16 bytes");
    // Padded cipher text has at least one block, so empty input is refused here. Empty plain text
    // is accepted and encrypts to one block of padding.
    if (!encrypt && (input.empty() || input.size() % Crypto::kAesBlockSize != 0)) {
        return Result<Bytes>::Fail("the cipher text is not a whole number of AES blocks");
    }
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return Result<Bytes>::Fail(OpenSslError("cannot create a cipher context"));
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) !=
        1) {
        return Result<Bytes>::Fail(OpenSslError("cannot set up AES-128-CBC"));
    }
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // The spare block leaves room for the padding. For 20 plain bytes the buffer has 36: the
    // update writes 16, the final step 16 more, and the resize leaves 32. Decrypting those 32
    // writes 16, then 4.
    Bytes out(input.size() + Crypto::kAesBlockSize);
    int written = 0;
    // EVP takes int lengths; save records and bundle names are far below that.
    if (input.size() > static_cast<std::size_t>(INT32_MAX - Crypto::kAesBlockSize)) {
        return Result<Bytes>::Fail("the input is too large");
    }
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) !=
        1) {
        return Result<Bytes>::Fail(OpenSslError(encrypt ? "encryption failed" : "decryption failed"));
    }
    int tail = 0;
    // The final step continues where the update stopped. When decrypting, it releases the block
    // held back until now, after checking and removing its padding.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &tail) != 1) {
        return Result<Bytes>::Fail(
            OpenSslError(encrypt ? "encryption failed" : "bad padding after decryption"));
    }
    out.resize(static_cast<std::size_t>(written + tail));
    return Result<Bytes>::Ok(std::move(out));
}

}  // namespace

Result<Bytes> Crypto::AesCbcEncrypt(ByteSpan plain, ByteSpan key, ByteSpan iv) {
    return RunCipher(plain, key, iv, true);
}

Result<Bytes> Crypto::AesCbcDecrypt(ByteSpan cipher, ByteSpan key, ByteSpan iv) {
    return RunCipher(cipher, key, iv, false);
}

Crypto::Md5Digest Crypto::Md5(ByteSpan data) {
    Md5Digest digest{};
    unsigned int size = 0;
    // One-shot digest of an in-memory buffer cannot fail short of memory exhaustion.
    EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_md5(), nullptr);
    return digest;
}

std::string Crypto::ToHex(ByteSpan bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // The high half comes first: 0x4D becomes "4d".
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 0xF]);
    }
    return text;
}

}  // namespace hd
