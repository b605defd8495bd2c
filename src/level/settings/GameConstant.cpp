/*
 * Serves the current game settings and the animation hashes of character motions. Settings come
 * from a shared pointer that Awake or SetSettings fills, with built-in defaults until then. Hashes
 * are computed from the motion's name on first request and then served from one of two caches, for
 * the bare name and for the name with its layer prefix.
 */
#include "level/settings/GameConstant.h"

#include <array>
#include <mutex>
#include <string>

#include "absl/container/flat_hash_map.h"
#include "platform/anim/AnimationHash.h"
#include "platform/core/ProcessState.h"

namespace {

// Indexed by the enum's value, so the order must follow eCharacterMotion. Too many names fail to
// compile, but too few leave empty entries at the end without an error.
constexpr std::array<std::string_view, static_cast<int>(GameConstant::eCharacterMotion::Max)> kMotionNames{
    "ThrowWait", "Throw", "Dance00",     "Dance01", "Idle",     "Talk00",  "LookRight",
    "LookLeft",  "Run00", "Walk00",      "Pass",    "PassWait", "Sorry",   "LookAround",
    "Slide",     "Jump",  "JumpLanding", "Respawn", "Climb",    "Climbed", "Tumble",
    "WakeUp",    "Down",  "ThrowR",      "ThrowL",
};

const GameSettings kDefaults{};
std::shared_ptr<const GameSettings> g_settings;
[[maybe_unused]] const bool kReset =
    hd::ProcessState::Add("level/settings/GameConstant", [] { g_settings.reset(); });

// The caches are filled lazily and never cleared; routines on worker threads may read them too.
struct HashCaches {
    // Guards both maps and the counter.
    std::mutex mutex;
    absl::flat_hash_map<int, int> name;
    absl::flat_hash_map<int, int> full;
    int hashed = 0;
    HashCaches() {
        // Room for each of the 25 motion names, so filling the cache does not rehash.
        name.reserve(25);
        full.reserve(25);
    }
};
HashCaches& Caches() {
    static HashCaches caches;
    return caches;
}

// The map passed in must be one of those in Caches(), since that is the mutex taken here.
int CachedHash(absl::flat_hash_map<int, int>& cache, GameConstant::eCharacterMotion motion,
               std::string_view prefix) {
    HashCaches& caches = Caches();
    // Held through the hashing as well, so two threads asking for the same motion compute and
    // count it once.
    std::lock_guard lock(caches.mutex);
    const int key = static_cast<int>(motion);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string name(prefix);
    name += GameConstant::MotionName(motion);
    const int hash = hd::AnimationHash::StringToHash(name);
    ++caches.hashed;
    cache.emplace(key, hash);
    return hash;
}

}  // namespace

const GameSettings& GameConstant::settings() {
    // The reference stays valid only while the settings object has an owner; replacing the
    // settings can free it, so don't keep it.
    return g_settings ? *g_settings : kDefaults;
}

void GameConstant::SetSettings(std::shared_ptr<const GameSettings> settings) {
    g_settings = std::move(settings);
}

std::string_view GameConstant::MotionName(eCharacterMotion motion) {
    const int i = static_cast<int>(motion);
    // An out-of-range motion, Max included, gives an empty name instead of reading past the table.
    return i >= 0 && i < static_cast<int>(kMotionNames.size()) ? kMotionNames[i] : std::string_view();
}

int GameConstant::GetHash(eCharacterMotion motion) {
    return CachedHash(Caches().name, motion, "");
}

int GameConstant::GetFullHashBaseLayer(eCharacterMotion motion) {
    // Jump, for example, is hashed as "Base Layer.Jump", a different key from the bare name, hence
    // the separate cache.
    return CachedHash(Caches().full, motion, "Base Layer.");
}

int GameConstant::hashedNameCount() {
    std::lock_guard lock(Caches().mutex);
    return Caches().hashed;
}

void GameConstant::Awake() {
    // Parameters that are already present win over the file. If the pointer is still null
    // afterwards, settings() falls back to the defaults.
    if (!_parameter) _parameter = GameSettings::LoadFile(GameSettings::DefaultPath());
    g_settings = _parameter;
}
