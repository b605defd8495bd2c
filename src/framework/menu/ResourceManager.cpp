/*
 * Maps keys to references that do not keep their objects alive, so an entry can outlast its
 * object.
 */
#include "framework/menu/ResourceManager.h"

namespace NUK {

// Tests the key alone: after the object is destroyed this stays true while Get gives null, until
// the key is released or replaced.
bool ResourceManager::IsRegistered(std::string_view key) const {
    return _objects.contains(std::string(key));
}

hd::GameObject* ResourceManager::Get(std::string_view key) const {
    auto it = _objects.find(std::string(key));
    return it == _objects.end() ? nullptr : it->second.get();
}

bool ResourceManager::TryGet(std::string_view key, hd::GameObject*& out) const {
    out = Get(key);
    return out != nullptr;
}

void ResourceManager::Add(std::string_view key, hd::GameObject* object) {
    if (object) _objects[std::string(key)] = object;
}

void ResourceManager::Release(std::string_view key) {
    if (auto it = _objects.find(std::string(key)); it != _objects.end()) _objects.erase(it);
}

void ResourceManager::ReleaseAll() {
    _objects.clear();
}

}  // namespace NUK
