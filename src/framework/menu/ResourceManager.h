#pragma once
#include <string>
#include <string_view>

#include "absl/container/flat_hash_map.h"
#include "framework/part/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace NUK {

/// The registry of loaded menu instances by key ("MenuBase/Canvas_Logo").
class ResourceManager : public Singleton<ResourceManager> {
public:
    static constexpr std::string_view kFullName = "NUK.ResourceManager";

    ResourceManager() { _objects.reserve(64); }

    bool IsRegistered(std::string_view key) const;
    /// The object of the key, or null (also when it has been destroyed).
    hd::GameObject* Get(std::string_view key) const;
    bool TryGet(std::string_view key, hd::GameObject*& out) const;
    /// Stores or replaces; an absent object is ignored.
    void Add(std::string_view key, hd::GameObject* object);
    void Release(std::string_view key);
    void ReleaseAll();
    bool IsInitialized() const { return true; }

private:
    absl::flat_hash_map<std::string, hd::Ref<hd::GameObject>> _objects;
};

}  // namespace NUK
