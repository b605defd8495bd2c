#pragma once
// A headless scene with physics, the shipped main camera rig and the layout types it needs; the
// frame rate is 60 so that one frame is 1/60 s.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "framework/routine/Co.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/camera/CameraLayoutTypes.h"
#include "level/camera/MainCameraController.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/Time.h"
#include "platform/io/Paths.h"

class CameraFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
        NUK::RegisterTweenLayoutTypes();
        RegisterCameraLayoutTypes();
        hd::Time::setTargetFrameRate(60);
        NUK::Co::manager();  // the scheduler steps in the frames from the first one on
    }

    /// The shipped rig, its root at the origin.
    MainCameraController* LoadRig() {
        hd::GameObject* rig = hd::LayoutLoader::Instantiate("camera/MainCameraRoot.json");
        return rig ? rig->GetComponent<MainCameraController>() : nullptr;
    }
    static hd::Transform* Point(const char* name, hd::Vector3 at) {
        hd::GameObject* go = hd::GameObject::Create(name);
        go->transform()->setPosition(at);
        return go->transform();
    }
};
