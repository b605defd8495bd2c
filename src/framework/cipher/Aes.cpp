/*
 * Encrypts and decrypts bytes and text with AES-128 in CBC mode, using one key and IV for the
 * whole process. The pair comes from the settings file at first need or from Configure, and Reset
 * swaps the key alone. Each cipher call copies the pair through Snapshot and then works outside
 * the lock, so a change of key does not disturb a call under way. A failed load is remembered with
 * its reason, and the file is not read again until Unload.
 */
#include "framework/cipher/Aes.h"

#include <fstream>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/io/Base64.h"
#include "platform/io/Paths.h"

namespace NUK {
namespace {

constexpr std::string_view kTag = "Aes";

// Once the mutex is free, key and IV are either both empty or both 16 bytes long. The loaded flag
// only says that the file was tried or a pair configured; an empty key shows that none is in
// place.
struct CipherState {
    std::mutex mutex;
    bool loaded = false;
    std::string key;
    std::string iv;
    std::string error;  // why no key is in place
};

CipherState& State() {
    static CipherState state;
    return state;
}
[[maybe_unused]] const bool kReset = hd::ProcessState::Add("framework/cipher/Aes", &Aes::Unload);

// Returns an empty string when the size fits. Bytes are counted, not characters: 16 characters
// with one "é" in UTF-8 make 17 bytes and are refused.
std::string CheckSize(std::string_view what, std::string_view value) {
    if (value.size() != hd::Crypto::kAes128KeySize) {
        return fmt::format("the cipher {} must be 16 bytes, got {}", what, value.size());
    }
    return {};
}

// Reads the key and the IV; on failure leaves the state without a key and says why.
void LoadSettings(CipherState& state) {
    // Set before the read, so a failure counts as loaded too and later calls report the stored
    // error. The caller must hold the mutex.
    state.loaded = true;
    state.key.clear();
    state.iv.clear();
    const std::string path = Aes::settingsPath();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        state.error = fmt::format("cannot read the deployment settings '{}'", path);
        hd::Log::Error(kTag, "{}", state.error);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions switched off, broken JSON gives a value that is no object and so ends in the
    // same error as a missing field.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    // The order matters: indexing a value that is no object can throw, and indexing a missing name
    // would add it as null.
    if (!doc.is_object() || !doc.contains("cipherKey") || !doc.contains("cipherIv") ||
        !doc["cipherKey"].is_string() || !doc["cipherIv"].is_string()) {
        state.error = fmt::format("'{}' needs the strings cipherKey and cipherIv", path);
        hd::Log::Error(kTag, "{}", state.error);
        return;
    }
    // Kept in locals until both sizes are checked, so a good key with a 15-byte IV leaves neither
    // in place.
    std::string key = doc["cipherKey"].get<std::string>();
    std::string iv = doc["cipherIv"].get<std::string>();
    state.error = CheckSize("key", key);
    if (state.error.empty()) state.error = CheckSize("IV", iv);
    if (!state.error.empty()) {
        state.error = fmt::format("'{}': {}", path, state.error);
        hd::Log::Error(kTag, "{}", state.error);
        return;
    }
    state.key = std::move(key);
    state.iv = std::move(iv);
}

// Copies key and IV out under the lock; false (with the reason) when there are none.
bool Snapshot(std::string& key, std::string& iv, std::string& error) {
    CipherState& state = State();
    // Held during the file read as well: threads that arrive together wait here, and only one of
    // them loads.
    std::lock_guard lock(state.mutex);
    if (!state.loaded) LoadSettings(state);
    if (state.key.empty()) {
        error = state.error;
        return false;
    }
    key = state.key;
    iv = state.iv;
    return true;
}

}  // namespace

std::string Aes::settingsPath() {
    return hd::Paths::assetsPath() + "/settings/Deployment.json";
}

hd::Result<hd::Bytes> Aes::Encrypt(hd::ByteSpan bytes, bool use_base64) {
    std::string key, iv, error;
    if (!Snapshot(key, iv, error)) return hd::Result<hd::Bytes>::Fail(error);
    auto cipher = hd::Crypto::AesCbcEncrypt(bytes, hd::AsBytes(key), hd::AsBytes(iv));
    // A failure and a raw result leave by the same return; only a successful cipher goes on to
    // Base64.
    if (!cipher || !use_base64) return cipher;
    const std::string text = hd::Base64::Encode(cipher.value());
    return hd::Result<hd::Bytes>::Ok(hd::Bytes(text.begin(), text.end()));
}

hd::Result<hd::Bytes> Aes::Decrypt(hd::ByteSpan bytes, bool use_base64) {
    std::string key, iv, error;
    if (!Snapshot(key, iv, error)) return hd::Result<hd::Bytes>::Fail(error);
    if (!use_base64) return hd::Crypto::AesCbcDecrypt(bytes, hd::AsBytes(key), hd::AsBytes(iv));
    // Undoes the steps of Encrypt in reverse, so use_base64 must be the same in both calls, and so
    // must the key and IV in place.
    auto cipher = hd::Base64::Decode(hd::ToText(bytes));
    if (!cipher) return cipher;
    return hd::Crypto::AesCbcDecrypt(cipher.value(), hd::AsBytes(key), hd::AsBytes(iv));
}

hd::Result<std::string> Aes::Encrypt(std::string_view text) {
    // Base64 is fixed for the text forms, because raw cipher bytes are not printable text.
    auto bytes = Encrypt(hd::AsBytes(text), true);
    if (!bytes) return hd::Result<std::string>::Fail(bytes.error());
    return hd::Result<std::string>::Ok(hd::ToText(bytes.value()));
}

hd::Result<std::string> Aes::Decrypt(std::string_view text) {
    auto bytes = Decrypt(hd::AsBytes(text), true);
    if (!bytes) return hd::Result<std::string>::Fail(bytes.error());
    return hd::Result<std::string>::Ok(hd::ToText(bytes.value()));
}

hd::Result<bool> Aes::Reset(std::string_view key) {
    CipherState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.loaded) LoadSettings(state);
    // Reset keeps the IV, so it needs a pair from the file or from Configure first. A key of the
    // wrong size leaves the old one in use.
    if (state.iv.empty()) return hd::Result<bool>::Fail(state.error);
    if (std::string error = CheckSize("key", key); !error.empty()) return hd::Result<bool>::Fail(error);
    state.key = std::string(key);
    return hd::Result<bool>::Ok(true);
}

hd::Result<bool> Aes::Configure(std::string_view key, std::string_view iv) {
    // Both sizes are checked before the state is touched, so a refused pair leaves the current one
    // working.
    std::string error = CheckSize("key", key);
    if (error.empty()) error = CheckSize("IV", iv);
    if (!error.empty()) return hd::Result<bool>::Fail(error);
    CipherState& state = State();
    std::lock_guard lock(state.mutex);
    // Marks the pair as loaded, or the next Snapshot would replace it with the one from the
    // settings file.
    state.loaded = true;
    state.key = std::string(key);
    state.iv = std::string(iv);
    state.error.clear();
    return hd::Result<bool>::Ok(true);
}

void Aes::Unload() {
    CipherState& state = State();
    std::lock_guard lock(state.mutex);
    // The next use reads the settings file again; a key set by Reset or Configure is lost.
    state.loaded = false;
    state.key.clear();
    state.iv.clear();
    state.error.clear();
}

bool Aes::isReady() {
    std::string key, iv, error;
    // Not a plain query: the first call may read the settings file and log why it cannot be used.
    return Snapshot(key, iv, error);
}

}  // namespace NUK
