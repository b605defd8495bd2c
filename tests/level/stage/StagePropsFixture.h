/*
 * Sets up, before each test, the scene that the map environment tests share. The order matters:
 * the assets path and the layout types have to be in place before the pack is built from templates
 * that use them. Warnings are gathered from before the build on, so tests can read what was
 * logged.
 */
#pragma once
// A headless scene with a resource pack of the shipped map environments, helicopter and title
// logo, a sound manager holding a short tone for each music track, and the layout types they need.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ToneClip.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "framework/routine/Co.h"
#include "framework/sound/SoundManager.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/camera/CameraLayoutTypes.h"
#include "level/stage/StagePropsLayoutTypes.h"
#include "platform/core/Log.h"
#include "platform/io/Paths.h"

class StagePropsFixture : public SceneFixture {
protected:
    static constexpr int kEnvironments = 4;

    void SetUp() override {
        SceneFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        NUK::RegisterTweenLayoutTypes();
        RegisterCameraLayoutTypes();
        RegisterStagePropsLayoutTypes();
        // The list is static and survives from test to test, so it is emptied here.
        warnings().clear();
        hd::Log::SetSink([](hd::eLogLevel level, std::string_view, std::string_view message) {
            if (level >= hd::eLogLevel::Warning) warnings().emplace_back(message);
        });
        NUK::Co::manager();
        sound = NUK::SoundManager::instance();
        // The number is padded to four digits, so track 1 is BGM_0001. Track 10 is an extra that
        // no shipped environment uses.
        for (int id : {1, 2, 3, 4, 10}) sound->AddSound(ToneClip(fmt::format("BGM_{:04}", id), 4.0f));
        std::string pools;
        for (int e = 1; e <= kEnvironments; ++e)
            pools += fmt::format(R"({{"template": "stage/MapEnvironment_{:02}.json"}},)", e);
        // Each environment entry ends in a comma, which is valid because the helicopter entry
        // always follows. Doubled braces stand for single ones in the format text.
        pack = NUK::ResourceScene::Build(
            fmt::format(R"({{"pools": [{} {{"template": "anim/rigs/Hellicopter.json"}},
                                         {{"template": "stage/Item_TitleLogo.json"}}]}})",
                        pools),
            "test pools");
        Frame();
    }
    // Static because the log sink captures nothing and can reach the list through this function
    // alone.
    static std::vector<std::string>& warnings() {
        static std::vector<std::string> lines;
        return lines;
    }

    NUK::SoundManager* sound = nullptr;
    NUK::ResourcePack* pack = nullptr;
};
