#pragma once
#include <memory>
#include <string_view>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/io/Result.h"

namespace hd {

/// The loaded clips and controllers, by asset path, so that every rig shares one copy. Process-wide;
/// main-thread only. Entries live until Clear (tests, or a tool that reloads content).
class AnimationLibrary {
public:
    /// A clip file under the assets folder ("anim/clips/Runner_Idle.json"); failures are not cached.
    static Result<std::shared_ptr<const AnimationClip>> Clip(std::string_view asset_path);
    /// A controller file under the assets folder, its clips loaded through Clip.
    static Result<std::shared_ptr<const AnimatorController>> Controller(std::string_view asset_path);
    /// The same, or with the error logged an empty controller (no layers: the rig keeps its pose).
    static std::shared_ptr<const AnimatorController> ControllerOrEmpty(std::string_view asset_path);
    /// Clips and controllers held.
    static size_t cachedCount();
    /// Forgets every cached file (also a process reset).
    static void Clear();
};

}  // namespace hd
