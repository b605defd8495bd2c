/*
 * Turns layout assets from bundles into menu instances and records each in two places: the
 * manager's own list and the shared registry. The path overload opens a bundle and hands over to
 * the loader overload, which reads the asset, builds the layout and adopts a clone of it. Loads
 * suspend while they wait, so both the registry and the parent are checked again afterwards. The
 * loading count spans those waits.
 */
#include "framework/menu/MenuManager.h"

#include "framework/routine/ConditionWait.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/ScopeExit.h"

namespace NUK {
namespace {

constexpr std::string_view kCloneSuffix = "(Clone)";

std::string Key(std::string_view file_name) {
    return std::string(MenuManager::kKeyPrefix) + std::string(file_name);
}

}  // namespace

hd::GameObject* MenuManager::Instance(std::string_view file_name) const {
    return ResourceManager::instance()->Get(Key(file_name));
}

Routine MenuManager::waitLoading() const {
    // The condition holds a reference to the manager, so the wait also ends if the manager is
    // destroyed.
    return ConditionWait::Make(
        [self = hd::Ref<const MenuManager>(this)] { return self && self->isLoading(); });
}

Routine MenuManager::Load(std::string assetbundle_path, std::string file_name, hd::Transform* parent) {
    if (ResourceManager::instance()->IsRegistered(Key(file_name))) co_return;
    hd::Ref<hd::Transform> parent_ref = parent;
    // Remembers whether a parent was asked for; a null reference later could otherwise mean either
    // no parent or a dead one, and only the first may fall back to the manager's node.
    const bool had_parent = parent != nullptr;
    auto opening = hd::HoldCount(this, _loading_count);
    std::shared_ptr<AssetBundleLoader> loader = AssetBundleLoader::Create(assetbundle_path);
    co_yield loader->waitReady();
    opening.Run();
    if (had_parent && !parent_ref) {
        loader->Dispose();
        co_return;  // the parent died while the bundle opened
    }
    co_yield Load(loader, std::move(file_name), parent_ref.get());
    // The loader was created here, so it is disposed here; the other overload leaves its caller's
    // loader open.
    loader->Dispose();
}

Routine MenuManager::Load(std::shared_ptr<AssetBundleLoader> loader, std::string file_name,
                          hd::Transform* parent) {
    if (ResourceManager::instance()->IsRegistered(Key(file_name))) co_return;
    hd::Ref<hd::Transform> parent_ref = parent;
    const bool had_parent = parent != nullptr;
    auto loading = hd::HoldCount(this, _loading_count);
    std::shared_ptr<const hd::TextAsset> asset;
    co_yield loader->LoadAssetRoutine<hd::TextAsset>(
        file_name, [&asset](std::shared_ptr<const hd::TextAsset> a) { asset = a; });
    loading.Run();
    if (!asset) {
        hd::Log::Error("menu", "\"{}\" is missing from \"{}\"", file_name, loader->assetbundle_path());
        co_return;
    }
    // Another load of the same menu may have finished while this one waited.
    if (ResourceManager::instance()->IsRegistered(Key(file_name))) co_return;
    if (had_parent && !parent_ref) co_return;
    hd::LayoutResult layout =
        hd::LayoutLoader::LoadFromText(asset->text(), loader->assetbundle_path() + "/" + file_name);
    if (!layout) co_return;
    layout.root->setName(asset->name());
    // A loaded menu starts closed: cloned inactive, it wakes only when first opened.
    layout.root->SetActive(false);
    Adopt(*layout.root, file_name, parent_ref.get());
}

void MenuManager::Adopt(const hd::GameObject& original, const std::string& file_name, hd::Transform* parent) {
    // The layout's tree serves only as the template; the clone is what gets recorded and handed
    // out.
    hd::GameObject* go = hd::Instantiate(original, parent ? parent : gameObject()->transform());
    _menu_list.push_back({go, file_name});
    ResourceManager::instance()->Add(Key(file_name), go);
}

void MenuManager::Release(std::string_view file_name) {
    // The list entry is found by the clone's name, so "Canvas_Logo" looks for
    // "Canvas_Logo(Clone)". The registry entry goes by key, whether or not the list had a match.
    const std::string clone_name = std::string(file_name) + std::string(kCloneSuffix);
    for (auto it = _menu_list.begin(); it != _menu_list.end(); ++it)
        if (it->instance && it->instance->name() == clone_name) {
            _menu_list.erase(it);
            break;
        }
    ResourceManager::instance()->Release(Key(file_name));
}

void MenuManager::ReleaseUnused() {
    ResourceManager* registry = ResourceManager::instance();
    std::erase_if(_menu_list, [registry](const LoadedMenu& m) {
        // An instance already marked for destruction counts as gone, even though its reference
        // still resolves. Dropping its key matters because Load returns at once for any key still
        // registered.
        if (m.instance && !m.instance->isDestroying()) return false;
        registry->Release(Key(m.file_name));
        return true;
    });
}

}  // namespace NUK
