#pragma once
#include <functional>

namespace hd {

/// Releasing memory between large phases of the game.
class Resources {
public:
    /// Caches that can drop what nobody uses register a trimmer here.
    static void AddUnusedAssetTrimmer(std::function<void()> trimmer);
    /// Runs every trimmer (synchronously: it is done when this returns).
    static void UnloadUnusedAssets();
    /// Hands freed heap pages back to the system.
    static void CollectMemory();
};

}  // namespace hd
