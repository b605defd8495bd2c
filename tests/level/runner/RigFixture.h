/*
 * Gives rig tests a ready scene. Set-up runs the physics base first, then points asset loading at
 * the source tree, registers the runner's layout types and installs a log sink, so a test can load
 * the rig and go straight to its checks. Logged messages gather in one static list that tests read
 * to show that loading and playing reported nothing. The motion controller is built apart from the
 * rig, and a test that wants it hands it to the rig's animator.
 */
#pragma once
// A headless scene with the shipped ragdoll runner rig, a floor, the runner layout types and a
// controller with the game's motion triggers; errors logged by the engine are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/RunnerLayoutTypes.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

class RigFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        // Must come before any rig is loaded, since the layouts name their components by type.
        RegisterRunnerLayoutTypes();
        // The list is static and outlives each test, so messages left by an earlier test would
        // fail this one.
        errors().clear();
        hd::Log::SetSink([](hd::eLogLevel level, std::string_view, std::string_view message) {
            // Warnings are kept too, so a test that expects an empty list also fails on those.
            if (level >= hd::eLogLevel::Warning) errors().emplace_back(message);
        });
    }
    void TearDown() override {
        hd::AnimationLibrary::Clear();
        PhysicsFixture::TearDown();
    }
    static std::vector<std::string>& errors() {
        static std::vector<std::string> lines;
        return lines;
    }

    /// The shipped example rig, in the scene under `parent`.
    CharacterRagdollAnimatorController* LoadRig(hd::Transform* parent = nullptr) {
        hd::GameObject* rig = hd::LayoutLoader::Instantiate("anim/rigs/RagdollRunner.json", parent);
        // Null both when the layout does not load and when its root carries no controller, so
        // callers check the result before using it.
        return rig ? rig->GetComponent<CharacterRagdollAnimatorController>() : nullptr;
    }

    /// Triggers for Idle, Run00, Climb and Climbed, base-layer states of those names, and the
    /// "Speed" and "ClimbSpeed" floats.
    static std::shared_ptr<const hd::AnimatorController> MotionController() {
        auto r = hd::AnimatorController::Parse(
            R"({
          "parameters": [{"name": "Speed", "type": "Float", "default": 1}, {"name": "ClimbSpeed", "type": "Float"},
                         {"name": "Idle", "type": "Trigger"}, {"name": "Run00", "type": "Trigger"},
                         {"name": "Climb", "type": "Trigger"}, {"name": "Climbed", "type": "Trigger"}],
          "layers": [{"name": "Base Layer", "defaultState": "Idle",
            "states": [{"name": "Idle"}, {"name": "Run00", "speedParameter": "Speed"},
                       {"name": "Climb", "speedParameter": "ClimbSpeed"}, {"name": "Climbed", "speedParameter": "ClimbSpeed"}],
            "transitions": [
              {"from": "Any State", "to": "Idle", "trigger": "Idle", "duration": 0.2, "canTransitionToSelf": false},
              {"from": "Any State", "to": "Run00", "trigger": "Run00", "duration": 0.2, "canTransitionToSelf": false},
              {"from": "Any State", "to": "Climb", "trigger": "Climb", "duration": 0.2, "canTransitionToSelf": false},
              {"from": "Any State", "to": "Climbed", "trigger": "Climbed", "duration": 0.2, "canTransitionToSelf": false}]}]
        })",
            "motions.json", [](std::string_view path) {
                // No state above names a clip, so a loader that refuses every path does not stop
                // the parse.
                return hd::Result<std::shared_ptr<const hd::AnimationClip>>::Fail(std::string(path));
            });
        EXPECT_TRUE(r) << r.error();
        return std::make_shared<const hd::AnimatorController>(std::move(r).value());
    }
};
