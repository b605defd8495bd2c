#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace hd {

class Scene;

/// A named node of the scene tree with a layer, an own active flag, a Transform and components.
/// Objects in a scene get the component lifecycle; objects outside any scene are templates
/// (prefabs) that only serve Instantiate. Main-thread only, like every scene type.
class GameObject final : public Object {
public:
    /// A new active object at the root of the active scene, or under `parent` (local placement zero).
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    /// A new template root outside every scene; its children are added with Create(name, root).
    static std::unique_ptr<GameObject> CreateTemplate(std::string name);
    /// The first active object with that name, or the object at a "root/child/..." path.
    static GameObject* Find(std::string_view name_or_path);
    /// Like Find, but inactive objects count too.
    static GameObject* FindIncludingInactive(std::string_view name);

    ~GameObject() override;

    Transform* transform() const { return _transform; }
    Scene* scene() const { return _scene; }
    bool isTemplate() const { return _scene == nullptr; }

    int layer() const { return _layer; }
    void setLayer(int layer) { _layer = layer; }
    bool activeSelf() const { return _active_self; }
    bool activeInHierarchy() const { return _active_in_hierarchy; }
    void SetActive(bool value);
    /// Whether Destroy has been requested for this object or an ancestor.
    bool isDestroying() const { return _destroy_requested; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Attaches an existing component (used by loaders that build components by type name).
    Component* Attach(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->_destroyed) out.push_back(t);
    }
    /// Depth first, this object included.
    template <class T>
    T* GetComponentInChildren(bool include_inactive = false) const {
        if (!include_inactive && !_active_in_hierarchy && !isTemplate()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (int i = 0; i < _transform->childCount(); ++i)
            if (T* t = _transform->GetChild(i)->gameObject()->GetComponentInChildren<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool include_inactive = false) const {
        if (!include_inactive && !_active_in_hierarchy && !isTemplate()) return;
        GetComponents<T>(out);
        for (int i = 0; i < _transform->childCount(); ++i)
            _transform->GetChild(i)->gameObject()->GetComponentsInChildren<T>(out, include_inactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = _transform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    /// Replaces the plain Transform by a subclass (a RectTransform, say), keeping placement,
    /// parent and children.
    template <class T>
    T* UseTransform() {
        static_assert(std::is_base_of_v<Transform, T>);
        if (auto* t = dynamic_cast<T*>(_transform)) return t;
        auto t = std::make_unique<T>();
        T* raw = t.get();
        ReplaceTransform(std::move(t), true);
        return raw;
    }

private:
    friend class Transform;
    friend class World;
    friend class Scene;
    explicit GameObject(std::string name);
    static std::unique_ptr<GameObject> CloneTree(const GameObject& src, CloneMap& map);
    void ReplaceTransform(std::unique_ptr<Transform> t, bool keep_placement);
    void SetSceneRecursive(Scene* scene);
    // Recomputes active-in-hierarchy below a change, delivering Awake / OnEnable / OnDisable.
    void RefreshActive(bool parent_active);

    Transform* _transform = nullptr;  // also _components[0]
    std::vector<std::unique_ptr<Component>> _components;
    Scene* _scene = nullptr;
    int _layer = 0;
    bool _active_self = true;
    bool _active_in_hierarchy = false;
    bool _destroy_requested = false;
    friend GameObject* Instantiate(const GameObject&, Transform*, bool);
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    static GameObject* InstantiateTree(const GameObject& original, Transform* parent, bool world_position_stays);
    static void RequestDestroy(GameObject* object);
    static void RequestDestroy(Component* component);
};

template <class T>
T* Component::GetComponent() const {
    return _game_object ? _game_object->GetComponent<T>() : nullptr;
}

/// Clones a template or scene object with all its children and components; the clone's name gets
/// "(Clone)". It lands under `parent` (keeping the template's local placement) or at the root of
/// the active scene, and is awoken once the whole hierarchy exists.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool world_position_stays = false);

/// Marks a scene object (with its children) or a component for destruction at the end of the frame.
/// Template roots belong to whoever holds their unique_ptr and are not destroyed this way.
void Destroy(GameObject* object);
void Destroy(Component* component);

}  // namespace hd
