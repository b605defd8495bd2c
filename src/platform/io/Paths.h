#pragma once
#include <string>

#include "platform/io/Result.h"

namespace hd {

/// Where the game's files live.
class Paths {
public:
    /// $XDG_DATA_HOME/hordedash, where an empty or relative XDG_DATA_HOME counts as unset and
    /// ~/.local/share/hordedash is used instead.
    static std::string DefaultDataDir();
    /// $XDG_CONFIG_HOME/hordedash (the player's settings), with the same rule: an empty or relative
    /// XDG_CONFIG_HOME counts as unset and ~/.config/hordedash is used instead.
    static std::string DefaultConfigDir();
    /// The persistent data folder of this run (saves); set once at start.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);
    /// The shipped content: the resource tree and the bundle sources.
    static const std::string& assetsPath();
    static void SetAssetsPath(std::string path);
    /// The content the build makes (the synthesized sounds), a second resource tree beside the
    /// shipped one; empty when there is none.
    static const std::string& generatedResourcesPath();
    static void SetGeneratedResourcesPath(std::string path);
    /// The packed bundle files: the folder "StreamingAssets" beside the executable, where the build
    /// writes them (empty when there is none, so every load uses the resource tree).
    static const std::string& streamingAssetsPath();
    static void SetStreamingAssetsPath(std::string path);
    /// Creates the folder and its parents; on failure the system's reason ("Permission denied").
    static Result<bool> EnsureDirectory(const std::string& path);
};

}  // namespace hd
