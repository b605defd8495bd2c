/*
 * Lends out instances cloned from named templates and takes them back. An instance finds its way
 * home by its name, so renaming a rented object breaks its return. Lending does not activate
 * anything: an instance that was returned earlier comes out inactive, and the renter has to
 * activate it.
 */
#include "framework/menu/ResourcePack.h"

#include <algorithm>

namespace NUK {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

std::string_view WithoutClone(std::string_view name) {
    if (name.ends_with(kCloneSuffix)) name.remove_suffix(kCloneSuffix.size());
    return name;
}

}  // namespace

void ResourcePack::Awake() {
    s_instance = this;
}

void ResourcePack::OnDestroy() {
    // Cleared only by the pack that holds the slot, so destroying an older pack leaves a newer one
    // in place.
    if (s_instance.get() == this) s_instance.reset();
}

ResourcePack::ObjectPool* ResourcePack::FindPool(std::string_view name) {
    // With duplicate names the first pool in the table serves both renting and returning; a pool
    // without a template is passed over.
    for (ObjectPool& pool : _resource_table)
        if (pool.original && pool.original->name() == name) return &pool;
    return nullptr;
}

hd::GameObject* ResourcePack::RentObject(std::string_view name) {
    ObjectPool* pool = FindPool(name);
    if (!pool || !pool->list) return nullptr;
    auto& list = *pool->list;
    // An instance destroyed elsewhere must never be handed out again.
    std::erase_if(list, [](const hd::Ref<hd::GameObject>& r) { return !r; });
    if (list.empty()) return hd::Instantiate(*pool->original, pool->parent.get());
    hd::GameObject* go = list.front().get();
    // With A and B idle, a multi-instance pool hands out A and keeps B, so the next renter gets B.
    // Otherwise A stays listed and is handed out again.
    if (pool->is_enable_multi_instance) list.erase(list.begin());
    return go;
}

bool ResourcePack::Return(hd::GameObject* instance) {
    if (!instance) return false;
    ObjectPool* pool = FindPool(WithoutClone(instance->name()));
    // An unknown name fails before the instance is touched, so it keeps its parent and active
    // state.
    if (!pool || !pool->list) return false;
    if (pool->is_enable_multi_instance) {
        auto& list = *pool->list;
        // Returning twice must not put one instance in the list twice.
        if (std::find(list.begin(), list.end(), hd::Ref<hd::GameObject>(instance)) == list.end())
            list.push_back(instance);
    }
    instance->transform()->SetParent(pool->parent.get(), false);
    instance->SetActive(false);
    return true;
}

const ResourcePack::SpriteAtlasEntry* ResourcePack::GetAtlas(std::string_view atlas_name) const {
    for (const SpriteAtlasEntry& a : _sprite_atlass)
        if (a.name == atlas_name) return &a;
    return nullptr;
}

std::shared_ptr<const hd::Sprite> ResourcePack::SpriteAtlasEntry::GetSprite(
    std::string_view sprite_name) const {
    return hd::SpriteAtlas::Find(name + "/" + std::string(sprite_name));
}

std::vector<std::string> ResourcePack::PoolNames() const {
    std::vector<std::string> names;
    // Pools without a template have no name and are skipped, so the result can be shorter than the
    // table.
    for (const ObjectPool& pool : _resource_table)
        if (pool.original) names.push_back(pool.original->name());
    return names;
}

}  // namespace NUK
