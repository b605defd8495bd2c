#pragma once
// A headless scene with a resource pack of shipped screen layouts, as the boot builds it: saves in
// a scratch folder, pointer input reaching the event system, and every event of the stream recorded.
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "framework/menu/MenuBase.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "framework/message/MessageLayoutTypes.h"
#include "rewards/RewardsLayoutTypes.h"

class ScreenPackFixture : public MenuSceneFixture {
protected:
    ScreenPackFixture() : MenuSceneFixture("screens") {}

    void SetUp() override {
        MenuSceneFixture::SetUp();
        NUK::RegisterMessageLayoutTypes();
        RegisterRewardsLayoutTypes();
    }

    /// The pack of these layouts (one instance each), as scenes/resource.json lists screens.
    NUK::ResourcePack* BuildPack(const std::vector<std::string>& templates) {
        nlohmann::json pools = nlohmann::json::array();
        for (const std::string& t : templates)
            pools.push_back({{"template", t}, {"multiInstance", false}, {"instances", 1}});
        return NUK::ResourceScene::Build(nlohmann::json{{"pools", pools}}.dump(), "test pack");
    }
    /// The menu T of the pack under `name`, initialised as the main part does.
    template <class T>
    T* RentInitialized(std::string_view name) {
        T* menu = NUK::ResourcePack::instance()->Rent<T>(name);
        EXPECT_NE(menu, nullptr) << name;
        if (menu) RunToEnd(menu->Initialize());
        return menu;
    }

};
