#pragma once
// A resource-pack pool of runner rigs, as the pack's content registers the skin models.
#include <string>

#include <gtest/gtest.h>

#include "framework/menu/ResourcePack.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"

/// Adds to `pack` a multi-instance pool `name` (e.g. "Skin_07") of the rig layout `layout`, its
/// instances waiting under "<name>_Pool" below the pack.
inline void AddRigPool(NUK::ResourcePack& pack, const std::string& name, const std::string& layout) {
    hd::LayoutResult rig = hd::LayoutLoader::Load(layout);
    ASSERT_TRUE(rig) << rig.error;
    rig.root->setName(name);
    NUK::ResourcePack::ObjectPool pool;
    pool.parent = hd::GameObject::Create(name + "_Pool", pack.transform())->transform();
    pool.is_enable_multi_instance = true;
    pool.list.emplace();
    pool.original = std::move(rig.root);
    pack.AddPool(std::move(pool));
}
