#pragma once
// The scene window tests draw the between-level screens in: the layout types the screens are made
// of up to the rewards', the event system and a resource pack of the screens, over a stand-in stage.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialogs/DialogLayoutTypes.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "framework/menu/ResourceScene.h"
#include "framework/message/MessageLayoutTypes.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/EventSystem.h"
#include "rewards/RewardsLayoutTypes.h"
#include "services/ServicesLayoutTypes.h"

/// Registers the screens' layout types, adds the event system and builds the resource pack of
/// `pack`'s pools; layers above the rewards register their own types first.
inline void BuildScreenPack(std::string_view pack) {
    NUK::RegisterTweenLayoutTypes();
    NUK::RegisterMenuLayoutTypes();
    NUK::RegisterMessageLayoutTypes();
    RegisterDialogLayoutTypes();
    RegisterServicesLayoutTypes();
    RegisterRewardsLayoutTypes();
    hd::GameObject::Create("EventSystem")->AddComponent<hd::EventSystem>();
    NUK::ResourceScene::Build(pack, "window pack");
}

/// A dusk sky over sand, what the stage behind the screens amounts to for the eye; `children` (layout
/// nodes, comma-separated) go on its canvas over the sky.
inline void AddBackdrop(std::string_view children = {}) {
    std::string layout = R"({"name": "Backdrop",
  "components": [{"type": "Canvas", "sortingOrder": 0},
                 {"type": "CanvasScaler", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1080, 1920],
                  "matchWidthOrHeight": 0.5}],
  "children": [
    {"name": "Sky", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": "#F08A5D"}]},
    {"name": "Dusk", "rect": {"anchorMin": [0, 0.55], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": "#7B4F9E"}]},
    {"name": "Ground", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 0.4], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "color": "#D9C7A3"}]})";
    if (!children.empty()) layout += ",\n    " + std::string(children);
    layout += "]}";
    hd::LayoutResult backdrop = hd::LayoutLoader::LoadFromText(layout, "layouts/Backdrop.json");
    ASSERT_TRUE(backdrop) << backdrop.error;
    hd::Instantiate(*backdrop.root);
}
