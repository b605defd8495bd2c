#pragma once
// RSA with PKCS #1 v1.5 padding; the library behind it stays in Rsa.cpp.
#include "platform/io/Crypto.h"

namespace hd {

/// An RSA key as its big-endian numbers. A public key has the modulus and the exponent only.
struct RsaKey {
    Bytes modulus, exponent;
    Bytes d, p, q, dp, dq, inverse_q;  // empty for a public key

    bool isPrivate() const { return !d.empty(); }
};

class Rsa {
public:
    /// Encrypts under the key's public part; fails on a key that does not load or a text longer
    /// than the modulus allows (its size less 11 bytes).
    static Result<Bytes> EncryptPkcs1(ByteSpan plain, const RsaKey& key);
    /// Decrypts with the private key; fails on a public key, a bad key or a cipher text that does
    /// not decrypt.
    static Result<Bytes> DecryptPkcs1(ByteSpan cipher, const RsaKey& key);
    /// A new private key of that many bits (development tools and tests).
    static Result<RsaKey> Generate(int bits);
};

}  // namespace hd
