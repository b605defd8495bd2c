// The process-wide reset reaches every piece of state the runner layer keeps.
#include <gtest/gtest.h>

#include "ProcessStateCheck.h"
#include "level/runner/CharacterDropShadow.h"
#include "level/runner/RunnerEffect.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"

namespace {

// A shadow in a scene with a light finds the shared light direction; the engine lives only for
// the change.
void FindALight() {
    hd::Engine engine;
    hd::GameObject::Create("Directional Light")->transform()->setEulerAngles({50, 0, 0});
    hd::GameObject* runner = hd::GameObject::Create("Runner");
    auto* shadow = runner->AddComponent<CharacterDropShadow>();
    shadow->_shadow_transform = hd::GameObject::Create("Shadow", runner->transform())->transform();
    engine.StepFrame();
}

TEST(RunnerStateTest, ResetAllReturnsEveryRunnerPieceToItsStartUpValue) {
    ExpectResetReachesEveryPiece(
        "level/runner/", {{"level/runner/CharacterDropShadow", FindALight,
                           [] { return CharacterDropShadow::lightDirection() == hd::Vector3::zero(); }},
                          {"level/runner/RunnerEffect",
                           [] { RunnerEffect::SetPlayer([](int, hd::Transform*, hd::Vector3) { return RunnerEffect::Stop{}; }); },
                           [] { return !RunnerEffect::hasPlayer(); }}});
}

}  // namespace
