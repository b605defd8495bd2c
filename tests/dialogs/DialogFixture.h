#pragma once
// A headless scene with the shipped dialog layouts, scripted input reaching the event system as
// a player's would, and saves in a scratch folder.
#include <string>

#include "InputSceneFixture.h"
#include "framework/fade/FadeLayoutTypes.h"
#include "framework/menu/MenuBase.h"
#include "platform/content/LayoutLoader.h"
#include "platform/ui/Canvas.h"

class DialogFixture : public InputSceneFixture {
protected:
    DialogFixture() : InputSceneFixture({"dialogs", 1080, 1920, 600}) {}

    void SetUp() override {
        InputSceneFixture::SetUp();
        NUK::RegisterFadeLayoutTypes();
    }

    /// A closed, initialised instance of a layout file, with its menu component T.
    template <class T>
    T* Load(const std::string& asset_path) {
        hd::LayoutResult layout = hd::LayoutLoader::Load(asset_path);
        EXPECT_TRUE(layout) << layout.error;
        if (!layout) return nullptr;
        layout.root->SetActive(false);
        hd::GameObject* go = hd::Instantiate(*layout.root);
        T* menu = go->GetComponent<T>();
        EXPECT_NE(menu, nullptr);
        if (menu) RunToEnd(menu->Initialize());
        return menu;
    }
};
