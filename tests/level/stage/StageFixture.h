#pragma once
// A headless scene that loads stages: its own resource tree (ContentFixture), the stage's layout
// types, and no generated tree behind it, so a stage the test does not write is missing.
#include <string>

#include "ContentFixture.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/stage/StageLayoutTypes.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"

class StageFixture : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        hd::Paths::SetGeneratedResourcesPath({});
        NUK::RegisterTweenLayoutTypes();
        RegisterStageLayoutTypes();
    }

    /// A small stage: start and goal 10 apart along z, a player start and three computer starts,
    /// two coins and a key. `controller` is the StageController entry's fields.
    static std::string SmallStage(const std::string& controller =
                                      R"("playerStart": "PlayerStart", "npcStarts": ["N1", "N2", "N3"],
                                         "start": "Start_01", "goal": "Goal_01", "environmentId": 3)") {
        return R"({"name": "Stage", "components": [{"type": "StageController", )" + controller + R"(}],
          "children": [
            {"name": "Start_01", "transform": {"position": [0, 0, 0]}},
            {"name": "Goal_01", "transform": {"position": [0, 0, 10]}},
            {"name": "PlayerStart", "transform": {"position": [0, 0, 0]}},
            {"name": "N1", "transform": {"position": [-2, 0, 0]}},
            {"name": "N2", "transform": {"position": [2, 0, 0]}},
            {"name": "N3", "transform": {"position": [4, 0, 0]}},
            {"name": "Coins", "children": [
              {"name": "Coin_000", "layer": 11, "transform": {"position": [0, 1, 3]},
               "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.6}, {"type": "CoinObject"}],
               "children": [{"name": "Spin", "components": [
                 {"type": "Tween_Scale", "enabled": false, "group": "get", "duration": 0.3, "from": [1, 1, 1], "to": [0, 0, 0]}]}]},
              {"name": "Coin_001", "layer": 11, "transform": {"position": [0, 1, 5]},
               "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.6}, {"type": "CoinObject"}]}]},
            {"name": "Keys", "children": [
              {"name": "Key_00", "layer": 11, "transform": {"position": [0, 1, 7]},
               "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.6}, {"type": "KeyObject"}],
               "children": [{"name": "Spin", "components": [
                 {"type": "Tween_Scale", "enabled": false, "group": "get", "duration": 0.3, "from": [1, 1, 1], "to": [0, 0, 0]}]}]}]}
          ]})";
    }

    /// The stage built from layout text into the scene, or null (with the failure recorded).
    static hd::GameObject* Build(const std::string& text) {
        hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(text, "test stage");
        EXPECT_TRUE(layout) << layout.error;
        return layout ? hd::Instantiate(*layout.root) : nullptr;
    }
};
