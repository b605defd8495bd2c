#pragma once
#include <string>
#include <string_view>

#include "platform/io/Crypto.h"

namespace NUK {

/// The game's one cipher (saves and obscured bundle names): AES-128-CBC with PKCS#7 padding under a
/// fixed key and IV, so equal plain texts give equal cipher texts. The key and the IV are deployment
/// settings ("cipherKey", "cipherIv" in settings/Deployment.json under the assets folder), read on
/// first use. Thread-safe.
class Aes {
public:
    /// Encrypts; with use_base64 the result is the UTF-8 bytes of the Base64 text of the cipher text.
    static hd::Result<hd::Bytes> Encrypt(hd::ByteSpan bytes, bool use_base64);
    /// The inverse; bad Base64, bad padding or a missing key are reported as the error.
    static hd::Result<hd::Bytes> Decrypt(hd::ByteSpan bytes, bool use_base64);
    /// The Base64 text of the encryption of the UTF-8 bytes of `text`.
    static hd::Result<std::string> Encrypt(std::string_view text);
    static hd::Result<std::string> Decrypt(std::string_view text);

    /// Keeps the IV and replaces the key (16 characters).
    static hd::Result<bool> Reset(std::string_view key);
    /// Sets key and IV directly, in place of the deployment settings (tools and tests).
    static hd::Result<bool> Configure(std::string_view key, std::string_view iv);
    /// Forgets key and IV; the next use reads the deployment settings again.
    static void Unload();
    /// Whether a key and IV are in place, reading the deployment settings if none are yet.
    static bool isReady();
    /// The deployment settings file the key and IV come from.
    static std::string settingsPath();
};

}  // namespace NUK
