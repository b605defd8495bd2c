/*
 * Encrypts, decrypts and generates RSA keys through OpenSSL's EVP interface, with keys passed in
 * and out as plain byte strings. Both directions share one path: the key's numbers are built into
 * an OpenSSL key, a context is set up on it, and the operation runs twice, first for the size and
 * then for the data. The key is rebuilt on each call, so nothing is kept between calls. OpenSSL
 * objects are held by owning pointers, which lets every early return free them.
 */
#include "platform/io/Rsa.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <memory>

namespace hd {
namespace {

// The free function is a template argument, so the deleter has no state to store or pass.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Pkey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using Bignum = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;
using ParamBld = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;

// Reports the oldest queued error, then empties the thread's queue so that leftovers cannot turn
// up in a later, unrelated message.
std::string OpenSslError(const char* what) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return what;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// Builds a new OpenSSL key that the caller owns. `need_private` only rejects public keys; it does
// not choose what is loaded.
Result<Pkey> LoadKey(const RsaKey& key, bool need_private) {
    if (key.modulus.empty() || key.exponent.empty())
        return Result<Pkey>::Fail("the RSA key has no modulus or exponent");
    if (need_private && !key.isPrivate()) return Result<Pkey>::Fail("decryption needs the private key");
    ParamBld bld(OSSL_PARAM_BLD_new());
    if (!bld) return Result<Pkey>::Fail(OpenSslError("out of memory"));
    // Growing the vector moves the owners, not the numbers they point to, so the builder's
    // pointers stay valid.
    std::vector<Bignum> numbers;  // the builder keeps pointers until the params are made
    auto push = [&](const char* name, const Bytes& value) {
        // An absent number is left out rather than treated as a failure, so a key may come without
        // its factors.
        if (value.empty()) return true;
        numbers.emplace_back(BN_bin2bn(value.data(), static_cast<int>(value.size()), nullptr));
        return numbers.back() && OSSL_PARAM_BLD_push_BN(bld.get(), name, numbers.back().get()) == 1;
    };
    bool ok = push(OSSL_PKEY_PARAM_RSA_N, key.modulus) && push(OSSL_PKEY_PARAM_RSA_E, key.exponent);
    if (ok && key.isPrivate()) {
        ok = push(OSSL_PKEY_PARAM_RSA_D, key.d) && push(OSSL_PKEY_PARAM_RSA_FACTOR1, key.p) &&
             push(OSSL_PKEY_PARAM_RSA_FACTOR2, key.q) && push(OSSL_PKEY_PARAM_RSA_EXPONENT1, key.dp) &&
             push(OSSL_PKEY_PARAM_RSA_EXPONENT2, key.dq) &&
             push(OSSL_PKEY_PARAM_RSA_COEFFICIENT1, key.inverse_q);
    }
    if (!ok) return Result<Pkey>::Fail(OpenSslError("cannot read the RSA key"));
    Params params(OSSL_PARAM_BLD_to_param(bld.get()));
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* raw = nullptr;
    // The selection follows the key itself: a private key loads as a pair even when it is only
    // used to encrypt.
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
        EVP_PKEY_fromdata(ctx.get(), &raw, key.isPrivate() ? EVP_PKEY_KEYPAIR : EVP_PKEY_PUBLIC_KEY,
                          params.get()) != 1)
        return Result<Pkey>::Fail(OpenSslError("cannot load the RSA key"));
    // `raw` has no owner until this point, where the returned pointer takes it over.
    return Result<Pkey>::Ok(Pkey(raw));
}

// Only decryption asks for the private part.
Result<Bytes> Run(ByteSpan input, const RsaKey& key, bool encrypt) {
    auto pkey = LoadKey(key, !encrypt);
    if (!pkey) return Result<Bytes>::Fail(pkey.error());
    PkeyCtx ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, pkey.value().get(), nullptr));
    // The padding can only be set once the context is initialised for an operation, so the order
    // of these tests matters.
    if (!ctx || (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1)
        return Result<Bytes>::Fail(OpenSslError("cannot set up RSA"));
    auto op = encrypt ? EVP_PKEY_encrypt : EVP_PKEY_decrypt;
    size_t size = 0;
    // With no output buffer the call only reports how many bytes to reserve.
    if (op(ctx.get(), nullptr, &size, input.data(), input.size()) != 1)
        return Result<Bytes>::Fail(OpenSslError(encrypt ? "RSA encryption failed" : "RSA decryption failed"));
    Bytes out(size);
    if (op(ctx.get(), out.data(), &size, input.data(), input.size()) != 1)
        return Result<Bytes>::Fail(OpenSslError(encrypt ? "RSA encryption failed" : "RSA decryption failed"));
    // The reported size is an upper bound when decrypting: with a 2048-bit key 256 bytes may be
    // reserved for a 5-byte text, and the second call sets `size` to 5.
    out.resize(size);
    return Result<Bytes>::Ok(std::move(out));
}

// Gives a number as big-endian bytes without leading zeros, so 65537 becomes the three bytes 01 00
// 01. A number the key lacks comes back empty, which LoadKey skips.
Bytes Number(const EVP_PKEY* pkey, const char* name) {
    // Must start null: OpenSSL then allocates the number, and `owned` frees it.
    BIGNUM* bn = nullptr;
    if (EVP_PKEY_get_bn_param(pkey, name, &bn) != 1) return {};
    Bignum owned(bn);
    Bytes out(static_cast<size_t>(BN_num_bytes(bn)));
    BN_bn2bin(bn, out.data());
    return out;
}

}  // namespace

Result<Bytes> Rsa::EncryptPkcs1(ByteSpan plain, const RsaKey& key) {
    return Run(plain, key, true);
}

Result<Bytes> Rsa::DecryptPkcs1(ByteSpan cipher, const RsaKey& key) {
    return Run(cipher, key, false);
}

Result<RsaKey> Rsa::Generate(int bits) {
    Pkey pkey(EVP_RSA_gen(static_cast<unsigned>(bits)));
    if (!pkey) return Result<RsaKey>::Fail(OpenSslError("cannot make an RSA key"));
    RsaKey key;
    // These parameter names pair with the same fields as in LoadKey, so a generated key can be
    // loaded again; change both together.
    key.modulus = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_N);
    key.exponent = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_E);
    key.d = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_D);
    key.p = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_FACTOR1);
    key.q = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_FACTOR2);
    key.dp = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_EXPONENT1);
    key.dq = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_EXPONENT2);
    key.inverse_q = Number(pkey.get(), OSSL_PKEY_PARAM_RSA_COEFFICIENT1);
    return Result<RsaKey>::Ok(std::move(key));
}

}  // namespace hd
