#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace NUK {

/// The pool of pre-made objects (screens, prefabs, effects), rented and returned by name.
class ResourcePack : public hd::Component {
public:
    /// One template with the instances that wait under its parent.
    struct ObjectPool {
        /// The template; its name is the pool's key.
        std::shared_ptr<hd::GameObject> original;
        hd::Ref<hd::Transform> parent;
        bool is_enable_multi_instance = false;
        /// Idle instances; a pool without a list hands out nothing.
        std::optional<std::vector<hd::Ref<hd::GameObject>>> list;
    };
    /// A sprite atlas known by name; its sprites are registered as "<name>/<sprite>".
    struct SpriteAtlasEntry {
        std::string name;
        std::shared_ptr<const hd::Sprite> GetSprite(std::string_view sprite_name) const;
    };

    /// The pack that started last, or null.
    static ResourcePack* instance() { return s_instance.get(); }

    /// From the first pool of that name: its first idle instance (taken out of the list only by a
    /// multi-instance pool, so a single-instance pool always hands out the same one), or a new
    /// instance under the pool's parent when none waits. Null for an unknown name.
    template <class T>
    T* Rent(std::string_view name) {
        hd::GameObject* go = RentObject(name);
        if constexpr (std::is_same_v<T, hd::GameObject>)
            return go;
        else
            return go ? go->GetComponent<T>() : nullptr;
    }
    /// Puts an instance ("<template>(Clone)") back under its pool's parent, inactive. False when
    /// no pool (with a list) has that name.
    bool Return(hd::GameObject* instance);
    const SpriteAtlasEntry* GetAtlas(std::string_view atlas_name) const;

    void AddPool(ObjectPool pool) { _resource_table.push_back(std::move(pool)); }
    void AddAtlas(std::string atlas_name) { _sprite_atlass.push_back({std::move(atlas_name)}); }
    const std::vector<ObjectPool>& pools() const { return _resource_table; }
    /// Names of the pools, in table order.
    std::vector<std::string> PoolNames() const;

    void Awake() override;
    void OnDestroy() override;

private:
    hd::GameObject* RentObject(std::string_view name);
    ObjectPool* FindPool(std::string_view name);

    std::vector<ObjectPool> _resource_table;
    std::vector<SpriteAtlasEntry> _sprite_atlass;
    static inline hd::Ref<ResourcePack> s_instance;
};

}  // namespace NUK
