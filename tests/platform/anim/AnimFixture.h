/*
 * Sets up what the animation tests share: asset loading aimed at the source assets, log output
 * diverted into a static list, and a fresh rig for each test. A test fills clip_files first, then
 * hands controller text to AnimatorWith, which parses it through Controller and puts an Animator
 * on the rig. Clips are looked up while the controller is parsed, so one added later is not found.
 */
#pragma once
// A headless scene with a two-bone rig ("Bone", "Other" under "Rig"), controllers and clips given as
// text, and the anim log lines captured.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

class AnimFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        // The list is static and outlives each test, so lines from the last one must go before the
        // sink is set.
        logs().clear();
        hd::Log::SetSink([](hd::eLogLevel level, std::string_view, std::string_view message) {
            logs().push_back({level, std::string(message)});
        });
        rig = hd::GameObject::Create("Rig");
        bone = hd::GameObject::Create("Bone", rig->transform())->transform();
        other = hd::GameObject::Create("Other", rig->transform())->transform();
    }
    void TearDown() override {
        hd::Log::SetSink(nullptr);
        // Cached controllers and clips would otherwise carry over into the next test.
        hd::AnimationLibrary::Clear();
        SceneFixture::TearDown();
    }

    /// Clip texts by the path a controller names them with.
    std::map<std::string, std::string> clip_files;

    std::shared_ptr<const hd::AnimatorController> Controller(const std::string& text) {
        auto r = hd::AnimatorController::Parse(text, "test.json", [this](std::string_view path) {
            using R = hd::Result<std::shared_ptr<const hd::AnimationClip>>;
            auto it = clip_files.find(std::string(path));
            // A missing entry goes back as a failed Result, so the controller parser decides what
            // a lost clip means.
            if (it == clip_files.end()) return R::Fail(std::string(path) + ": cannot be opened");
            auto clip = hd::AnimationClip::Parse(it->second, path);
            if (!clip) return R::Fail(clip.error());
            return R::Ok(std::make_shared<const hd::AnimationClip>(std::move(clip).value()));
        });
        EXPECT_TRUE(r) << r.error();
        // After a failed parse the caller gets null, with the failure already recorded.
        return r ? std::make_shared<const hd::AnimatorController>(std::move(r).value()) : nullptr;
    }

    hd::Animator* AnimatorWith(const std::string& controller_text) {
        auto* a = rig->AddComponent<hd::Animator>();
        a->SetController(Controller(controller_text));
        return a;
    }

    struct Line {
        hd::eLogLevel level;
        std::string text;
    };
    // Being static, the list can be reached from the sink, which captures nothing.
    static std::vector<Line>& logs() {
        static std::vector<Line> l;
        return l;
    }
    static bool Logged(const std::string& part) {
        for (const auto& l : logs())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

    hd::GameObject* rig = nullptr;
    hd::Transform* bone = nullptr;
    hd::Transform* other = nullptr;
};
