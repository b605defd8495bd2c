#pragma once
#include <string>
#include <string_view>

#include "platform/io/Result.h"
#include "platform/io/Rsa.h"

/// RSA (PKCS #1 v1.5) for the advertising configuration resource. Keys are texts in the XML
/// key-value form (<RSAKeyValue><Modulus>..</Modulus><Exponent>..</Exponent>, and for a private
/// key <P>, <Q>, <DP>, <DQ>, <InverseQ>, <D>; each number in Base64, big-endian).
class RSAEncryption {
public:
    /// The key that reads an enciphered resource: "adsPublicKey" of the deployment settings
    /// (empty in this build, whose resource is plain).
    static std::string PublicKey();
    /// Where the development tools write the resource (under the shipped resource tree).
    static std::string AdsJsonPath();

    /// The UTF-8 bytes of `text` enciphered under `key`, in Base64.
    static hd::Result<std::string> Encryption(std::string_view text, std::string_view key);
    /// The inverse; fails on a key that does not load, bad Base64 or a text that does not decipher.
    static hd::Result<std::string> Decryption(std::string_view cipher, std::string_view key);
    /// A resource text counts as plain when it names the plain-text marker member.
    static bool IsDecrypted(std::string_view resource_text);
    /// The shipped resource deciphered with PublicKey.
    static hd::Result<std::string> GetAdsDataDecryption();
    /// Development tools: write the enciphered text, or the deciphered resource, to AdsJsonPath.
    static bool AdsDataEncryptionSave(std::string_view text, std::string_view private_key);
    static bool AdsDataDecryptionSave();

    static hd::Result<hd::RsaKey> ParseKey(std::string_view xml);
    static std::string KeyToXml(const hd::RsaKey& key, bool include_private);
};
