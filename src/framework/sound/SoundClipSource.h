#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/routine/IRoutine.h"
#include "platform/audio/AudioClip.h"

namespace NUK {

/// Where the sound manager's clips come from, addressed by resource path
/// ("AssetBundles/InApp/Sound").
class SoundClipSource {
public:
    using Clip = std::shared_ptr<const hd::AudioClip>;
    using Clips = std::vector<Clip>;
    virtual ~SoundClipSource() = default;

    // Parameters go by value: the routines outlive the call.
    /// Routine that delivers every clip under the path (an empty list when there are none).
    virtual Routine LoadAll(std::string resource_path, std::function<void(Clips)> done) = 0;
    /// Routine that delivers one clip, `file_name` under the path, or null when it is missing.
    virtual Routine LoadOne(std::string resource_path, std::string file_name,
                            std::function<void(Clip)> done) = 0;
};

/// Clips read from WAV files in a folder tree: resource path P is the folder root/P.
class SoundClipFolder final : public SoundClipSource {
public:
    /// The folder the build writes the synthesized sounds to (Paths::generatedAssetsPath()).
    SoundClipFolder();
    explicit SoundClipFolder(std::string root) : _root(std::move(root)) {}

    Routine LoadAll(std::string resource_path, std::function<void(Clips)> done) override;
    Routine LoadOne(std::string resource_path, std::string file_name,
                    std::function<void(Clip)> done) override;

private:
    std::string _root;
};

}  // namespace NUK
