#pragma once
#include <string>

namespace hd {

/// Where the game's files live.
class Paths {
public:
    /// $XDG_DATA_HOME/hordedash, where an empty or relative XDG_DATA_HOME counts as unset and
    /// ~/.local/share/hordedash is used instead.
    static std::string DefaultDataDir();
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
    /// Creates the folder and its parents; false if that fails.
    static bool EnsureDirectory(const std::string& path);
};

}  // namespace hd
