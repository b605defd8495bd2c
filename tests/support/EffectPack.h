#pragma once
// A resource pack holding the shipped effect pools (those of scenes/resource.json whose template
// lies under effects/), read from the source tree's assets folder.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "crowd/effect/EffectLayoutTypes.h"
#include "framework/menu/ResourcePack.h"
#include "framework/menu/ResourceScene.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "platform/io/BoundedJson.h"
#include "platform/io/Paths.h"

/// Registers the layout types effects use and builds the pack; `edit` may change each shipped
/// pool entry, `extra` adds pools.
inline NUK::ResourcePack* BuildEffectPack(const std::function<void(nlohmann::json&)>& edit = {},
                                          const std::vector<nlohmann::json>& extra = {}) {
    NUK::RegisterTweenLayoutTypes();
    RegisterEffectLayoutTypes();
    std::ifstream in(hd::Paths::assetsPath() + "/" + std::string(NUK::ResourceScene::kTablePath));
    std::stringstream text;
    text << in.rdbuf();
    auto table = hd::ParseBoundedJson(text.str());
    EXPECT_TRUE(static_cast<bool>(table)) << "the shipped resource table";
    nlohmann::json pools = nlohmann::json::array();
    if (table)
        for (nlohmann::json pool : table.value()["pools"])
            if (pool["template"].get<std::string>().starts_with("effects/")) {
                if (edit) edit(pool);
                pools.push_back(pool);
            }
    for (const auto& p : extra) pools.push_back(p);
    return NUK::ResourceScene::Build(nlohmann::json{{"pools", pools}}.dump(), "test table");
}
