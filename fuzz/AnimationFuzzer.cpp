// Clip and controller files: any text parses or fails with a message; a controller that parses
// runs on a small rig, every trigger pulled, without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

// Each input is parsed twice, as a clip and as a controller, and a failure with an empty message
// aborts so that the fuzzer records it. A controller that parses drives an Animator on a
// three-object rig through its parameters and layers. The engine is created by the first call and
// shared by all later ones, so each run has to take its rig out of the scene again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static hd::Engine* engine = [] {
        hd::Log::SetSink([](hd::eLogLevel, std::string_view, std::string_view) {});
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);  // controllers name the shipped clips
        // Held by a static pointer and not deleted, so no engine teardown runs at process exit.
        return new hd::Engine();
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto clip = hd::AnimationClip::Parse(text, "fuzz.json"); !clip && clip.error().empty()) std::abort();
    auto controller = hd::AnimatorController::Parse(text, "fuzz.json", &hd::AnimationLibrary::Clip);
    if (!controller) {
        if (controller.error().empty()) std::abort();
        return 0;
    }
    auto shared = std::make_shared<const hd::AnimatorController>(std::move(controller).value());
    hd::GameObject* rig = hd::GameObject::Create("Rig");
    hd::GameObject* hips = hd::GameObject::Create("Hips", rig->transform());
    hd::GameObject::Create("UpperArmR", hips->transform());
    auto* animator = rig->AddComponent<hd::Animator>();
    animator->SetController(shared);
    for (const auto& p : shared->parameters) {
        if (p.type == hd::AnimatorController::eParameterType::Trigger)
            animator->SetTrigger(p.hash);
        else
            animator->SetFloat(p.hash, 2.0f);
        animator->Advance(0.05f);
        // A step of zero length, as a frame with no elapsed time would give.
        animator->Advance(0.0f);
    }
    // Goes one index past either end on purpose: with two layers, l takes -1, 0, 1 and 2, so the
    // layer calls have to cope with indices that do not exist.
    for (int l = -1; l <= animator->layerCount(); ++l) {
        animator->SetLayerWeight(l, 0.5f);
        (void)animator->IsInTransition(l);
        (void)animator->GetNextAnimatorStateInfo(l);
    }
    animator->Advance(1.0f);
    hd::Destroy(rig);
    // Destruction waits for the frame's end; without this step the rigs of earlier inputs would
    // pile up in the engine.
    engine->StepFrame();
    return 0;
}
