#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/GameObject.h"

namespace hd {

/// The outcome of loading a layout: a template tree, or what went wrong and where.
struct LayoutResult {
    std::unique_ptr<GameObject> root;
    std::string error;  // "file: /json/pointer: problem"
    explicit operator bool() const { return root != nullptr; }
};

/// Builds widget trees and prefabs from layout files (JSON, described in docs/ui.md). A file
/// is read whole into a template outside every scene, so a broken file leaves nothing behind.
class LayoutLoader {
public:
    /// Largest layout file accepted, and deepest nesting.
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr int kMaxDepth = 64;

    /// A file under the assets folder ("layouts/Menu_Title.json").
    static LayoutResult Load(std::string_view asset_path);
    /// A layout given as text; `source_name` names it in errors and bases prefab paths.
    static LayoutResult LoadFromText(std::string_view text, std::string_view source_name);
    /// Loads and clones into the scene under `parent`; null (with the error logged) on failure.
    static GameObject* Instantiate(std::string_view asset_path, Transform* parent = nullptr);
};

/// Component T on the child of `root` at `path`, for a screen binding its fields to its tree;
/// logs which child is missing and returns null.
template <class T>
T* BindChild(GameObject* root, std::string_view path);

void LogMissingBinding(const GameObject* root, std::string_view path, bool object_found);

template <class T>
T* BindChild(GameObject* root, std::string_view path) {
    Transform* t = root ? (path.empty() ? root->transform() : root->transform()->Find(path)) : nullptr;
    T* c = nullptr;
    if (t) {
        if constexpr (std::is_same_v<T, GameObject>)
            c = t->gameObject();
        else
            c = t->gameObject()->GetComponent<T>();
    }
    if (!c) LogMissingBinding(root, path, t != nullptr);
    return c;
}

}  // namespace hd
