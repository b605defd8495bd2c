/*
 * Serves clips and controllers out of two maps keyed by asset path, reading and parsing a file the
 * first time its path is asked for. A controller's parse calls back into the clip lookup, so
 * loading one controller also fills the clip map. Callers receive shared pointers, so an object
 * they still hold outlives a clearing of the maps. Errors come back in the result, except in the
 * variant that logs them and hands out a controller without layers.
 */
#include "platform/anim/AnimationLibrary.h"

#include <map>
#include <string>

#include "platform/anim/AnimationJson.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/ProcessState.h"

namespace hd {
namespace {

struct Cache {
    // std::less<> lets find take the string_view directly; a std::string key is built just for the
    // insert.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
};
// Built on first call, so it works whatever the order of static initialisation.
Cache& cache() {
    static Cache c;
    return c;
}

[[maybe_unused]] const bool kReset = ProcessState::Add("platform/anim/AnimationLibrary", &AnimationLibrary::Clear);

}  // namespace

Result<std::shared_ptr<const AnimationClip>> AnimationLibrary::Clip(std::string_view asset_path) {
    using R = Result<std::shared_ptr<const AnimationClip>>;
    HD_ASSERT_MAIN_THREAD();
    auto& clips = cache().clips;
    if (auto it = clips.find(asset_path); it != clips.end()) return R::Ok(it->second);
    Result<std::string> text = anim_json::ReadAssetText(asset_path);
    if (!text) return R::Fail(text.error());
    Result<AnimationClip> clip = AnimationClip::Parse(text.value(), asset_path);
    if (!clip) return R::Fail(clip.error());
    auto shared = std::make_shared<const AnimationClip>(std::move(clip).value());
    clips.emplace(std::string(asset_path), shared);
    return R::Ok(std::move(shared));
}

Result<std::shared_ptr<const AnimatorController>> AnimationLibrary::Controller(std::string_view asset_path) {
    using R = Result<std::shared_ptr<const AnimatorController>>;
    HD_ASSERT_MAIN_THREAD();
    auto& controllers = cache().controllers;
    if (auto it = controllers.find(asset_path); it != controllers.end()) return R::Ok(it->second);
    Result<std::string> text = anim_json::ReadAssetText(asset_path);
    if (!text) return R::Fail(text.error());
    // Clip writes to the other map, so the `controllers` reference is unaffected. Clips loaded
    // here stay cached even if the controller then fails to parse.
    Result<AnimatorController> c =
        AnimatorController::Parse(text.value(), asset_path, &AnimationLibrary::Clip);
    if (!c) return R::Fail(c.error());
    auto shared = std::make_shared<const AnimatorController>(std::move(c).value());
    controllers.emplace(std::string(asset_path), shared);
    return R::Ok(std::move(shared));
}

std::shared_ptr<const AnimatorController> AnimationLibrary::ControllerOrEmpty(std::string_view asset_path) {
    auto c = Controller(asset_path);
    if (c) return c.value();
    Log::Error("anim", "{} (the rig keeps its pose)", c.error());
    // Not put in the cache, so the next call for this path tries the file again.
    auto empty = std::make_shared<AnimatorController>();
    empty->source = std::string(asset_path);
    return empty;
}

size_t AnimationLibrary::cachedCount() { return cache().clips.size() + cache().controllers.size(); }

void AnimationLibrary::Clear() {
    HD_ASSERT_MAIN_THREAD();
    cache().clips.clear();
    cache().controllers.clear();
}

}  // namespace hd
