#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/menu/MenuBase.h"
#include "framework/menu/ResourceManager.h"
#include "framework/part/Singleton.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"

namespace NUK {

/// Loads menus from asset bundles (a menu asset is a layout file) and keeps them by file name.
/// A loaded menu starts closed under the given parent, or under the manager's own node.
class MenuManager : public Singleton<MenuManager> {
public:
    static constexpr std::string_view kFullName = "NUK.MenuManager";
    /// Registry keys are this prefix followed by the menu's file name.
    static constexpr std::string_view kKeyPrefix = "MenuBase/";

    /// Opens the bundle, loads the menu from it and closes the bundle. Finishes at once for a
    /// menu already loaded; a missing asset leaves the menu unloaded.
    Routine Load(std::string assetbundle_path, std::string file_name, hd::Transform* parent = nullptr);
    Routine Load(std::shared_ptr<AssetBundleLoader> loader, std::string file_name,
                 hd::Transform* parent = nullptr);

    bool isLoading() const { return _loading_count > 0; }
    Routine waitLoading() const;

    /// The menu T on a loaded instance, attaching one if it has none; null (logged) when the menu
    /// was never loaded.
    template <class T>
    T* Get(std::string_view file_name) const {
        hd::GameObject* go = Instance(file_name);
        if (!go) {
            hd::Log::Error("menu", "\"{}\" has not been loaded", file_name);
            return nullptr;
        }
        if (T* t = go->GetComponent<T>()) return t;
        return go->AddComponent<T>();
    }
    template <class T>
    bool TryGet(std::string_view file_name, T*& menu) const {
        menu = nullptr;
        if (!Instance(file_name)) return false;
        menu = Get<T>(file_name);
        return true;
    }
    /// Loads (if needed), waits until no load runs and then calls action with the menu.
    template <class T>
    Routine Get(std::string assetbundle_path, std::string file_name, hd::Transform* parent,
                std::function<void(T*)> action) {
        co_yield Load(std::move(assetbundle_path), file_name, parent);
        while (isLoading()) co_yield nullptr;
        if (action) action(Instance(file_name) ? Get<T>(file_name) : nullptr);
    }
    template <class T>
    Routine Get(std::shared_ptr<AssetBundleLoader> loader, std::string file_name, hd::Transform* parent,
                std::function<void(T*)> action) {
        co_yield Load(std::move(loader), file_name, parent);
        while (isLoading()) co_yield nullptr;
        if (action) action(Instance(file_name) ? Get<T>(file_name) : nullptr);
        co_yield nullptr;
    }

    /// Forgets a menu; the instance itself lives on (it dies with its parent).
    void Release(std::string_view file_name);
    /// Forgets every menu whose instance has been destroyed.
    void ReleaseUnused();
    size_t menuCount() const { return _menu_list.size(); }

private:
    hd::GameObject* Instance(std::string_view file_name) const;
    void Adopt(const hd::GameObject& original, const std::string& file_name, hd::Transform* parent);

    struct LoadedMenu {
        hd::Ref<hd::GameObject> instance;
        std::string file_name;  // kept, as a destroyed instance takes its name with it
    };
    std::vector<LoadedMenu> _menu_list;
    int _loading_count = 0;
};

}  // namespace NUK
