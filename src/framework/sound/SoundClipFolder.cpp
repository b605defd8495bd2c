/*
 * Loads WAV files as clips through two routines that yield once before touching the disk. A file
 * that fails to load is logged, and the callback, if set, still receives the remaining clips or
 * null.
 */
#include <algorithm>
#include <filesystem>

#include "framework/routine/Coroutine.h"
#include "framework/sound/SoundClipSource.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

namespace NUK {
namespace {

constexpr const char* kTag = "sound";

bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

SoundClipFolder::SoundClipFolder() : _root(hd::Paths::generatedAssetsPath()) {}

Routine SoundClipFolder::LoadAll(std::string resource_path, std::function<void(Clips)> done) {
    // Reading waits a pass first, as an asynchronous asset request would.
    co_yield nullptr;
    Clips clips;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(_root) / resource_path;
    std::vector<fs::path> files;
    // The error_code overloads report a missing or unreadable folder through ec instead of
    // throwing. The loop ends at the first error, and files found before it are still loaded.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".wav") files.push_back(it->path());
    if (ec) hd::Log::Error(kTag, "cannot read the sound folder '{}': {}", folder.string(), ec.message());
    // Directory iteration order is unspecified, so sorting gives the clips a repeatable order.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string error;
        if (auto clip = hd::AudioClip::LoadWav(file.string(), &error))
            clips.push_back(std::move(clip));
        else
            hd::Log::Error(kTag, "skipping a clip: {}", error);
    }
    if (done) done(std::move(clips));
}

Routine SoundClipFolder::LoadOne(std::string resource_path, std::string file_name,
                                 std::function<void(Clip)> done) {
    co_yield nullptr;
    Clip clip;
    // A refused name skips both the disk and the log, and delivers null like a failed load.
    if (IsPlainName(file_name)) {
        std::string path = (std::filesystem::path(_root) / resource_path / (file_name + ".wav")).string();
        std::string error;
        clip = hd::AudioClip::LoadWav(path, &error);
        if (!clip) hd::Log::Error(kTag, "{}", error);
    }
    if (done) done(std::move(clip));
}

}  // namespace NUK
