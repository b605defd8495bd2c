/*
 * Builds, finds, clones, activates and marks for destruction the nodes of the scene tree.
 * Ownership runs downwards: a scene holds its roots, a transform its child objects, an object its
 * components, while parent links are plain pointers. New objects and clones are first linked into
 * the tree, then given a scene, and only then refreshed, because RefreshActive delivers Awake and
 * OnEnable and needs both the scene and the parent's state. Destruction is only flagged and queued
 * in the world here.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Assert.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"

namespace hd {

// The transform takes slot 0 of _components; ReplaceTransform, CloneTree and the destructor rely
// on that position.
GameObject::GameObject(std::string name) : Object(std::move(name)) {
    auto t = std::make_unique<Transform>();
    _transform = t.get();
    t->_game_object = this;
    _components.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children first, then our components (the transform last, as it owns the children).
    _transform->_children.clear();
    while (_components.size() > 1) _components.pop_back();
    _components.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    if (parent) {
        go->_transform->_parent = parent;
        parent->_children.push_back(std::move(owned));
        // The scene must come before the refresh, which treats an object without one as inactive.
        // A template parent passes on a null scene, so the child becomes part of the template and
        // gets no callbacks.
        go->SetSceneRecursive(parent->gameObject()->scene());
        go->RefreshActive(parent->gameObject()->activeInHierarchy());
    } else {
        Scene* scene = World::current().activeScene();
        HD_ASSERT(scene);
        scene->_roots.push_back(std::move(owned));
        go->SetSceneRecursive(scene);
        go->RefreshActive(true);
    }
    return go;
}

std::unique_ptr<GameObject> GameObject::CreateTemplate(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

namespace {

GameObject* FindByName(Transform* t, std::string_view name, bool include_inactive) {
    GameObject* go = t->gameObject();
    // An inactive object ends the search of its whole branch, since nothing below it can be
    // active.
    if (!include_inactive && !go->activeInHierarchy()) return nullptr;
    if (go->name() == name) return go;
    for (int i = 0; i < t->childCount(); ++i)
        if (GameObject* hit = FindByName(t->GetChild(i), name, include_inactive)) return hit;
    return nullptr;
}

GameObject* FindInScenes(std::string_view name_or_path, bool include_inactive) {
    World* world = World::currentOrNull();
    if (!world) return nullptr;
    size_t slash = name_or_path.find('/');
    for (int s = 0; s < world->sceneCount(); ++s) {
        Scene* scene = world->GetSceneAt(s);
        for (int r = 0; r < scene->rootCount(); ++r) {
            GameObject* root = scene->GetRoot(r);
            if (slash == std::string_view::npos) {
                if (GameObject* hit = FindByName(root->transform(), name_or_path, include_inactive)) return hit;
            } else if (root->name() == name_or_path.substr(0, slash)) {
                // For "menu/play/icon" the root must be named "menu", and Find gets "play/icon".
                // If that fails, the loop goes on to later roots of the same name.
                Transform* t = root->transform()->Find(name_or_path.substr(slash + 1));
                if (t && (include_inactive || t->gameObject()->activeInHierarchy())) return t->gameObject();
            }
        }
    }
    return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view name_or_path) { return FindInScenes(name_or_path, false); }

GameObject* GameObject::FindIncludingInactive(std::string_view name) { return FindInScenes(name, true); }

void GameObject::SetActive(bool value) {
    HD_ASSERT_MAIN_THREAD();
    if (_active_self == value) return;
    _active_self = value;
    Transform* parent = _transform->parent();
    // A scene root counts as having an active parent, a template root as having an inactive one,
    // so switching a template only stores its flag.
    RefreshActive(parent ? parent->gameObject()->activeInHierarchy() : !isTemplate());
}

void GameObject::RefreshActive(bool parent_active) {
    // A destroy request also makes the object inactive, so a later refresh cannot enable it again.
    bool now = parent_active && _active_self && _scene != nullptr && !_destroy_requested;
    // Children depend on this object only through this result, so when it is unchanged the branch
    // below needs no visit.
    if (now == _active_in_hierarchy) return;
    _active_in_hierarchy = now;
    // Indexes, not iterators: callbacks may add components.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        if (now) {
            if (!c->_awoken) {
                // Set before the call so that a nested refresh started from Awake does not awaken
                // the component twice.
                c->_awoken = true;
                c->Awake();
            }
            // Awake may have deactivated us again.
            if (_active_in_hierarchy && c->_enabled && !c->_enable_notified) {
                c->_enable_notified = true;
                c->OnEnable();
            }
        } else if (c->_enable_notified) {
            c->_enable_notified = false;
            c->OnDisable();
        }
    }
    // Passes the current flag rather than `now`, because a callback above may have switched this
    // object in a nested refresh.
    for (size_t i = 0; i < _transform->_children.size(); ++i)
        _transform->_children[i]->RefreshActive(_active_in_hierarchy);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    if (scene) {
        // The index test keeps a component that already has a slot in the world from being
        // registered a second time.
        for (auto& c : _components)
            if (c->_world_index < 0) World::current().Register(c.get());
    }
    for (auto& child : _transform->_children) child->SetSceneRecursive(scene);
}

// Takes ownership of a component that has no object yet. On an inactive object or a template it
// only stores it, and Awake waits for RefreshActive; this lets CloneTree attach copies without
// running callbacks on a half-built hierarchy.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    HD_ASSERT(component && !component->_game_object);
    Component* c = component.get();
    c->_game_object = this;
    _components.push_back(std::move(component));
    if (_scene) World::current().Register(c);
    if (_active_in_hierarchy) {
        c->_awoken = true;
        c->Awake();
        if (_active_in_hierarchy && c->_enabled && !c->_enable_notified && !c->_destroyed) {
            c->_enable_notified = true;
            c->OnEnable();
        }
    }
    return c;
}

// Swaps the transform in slot 0 while the object keeps its place in the tree. CloneTree passes
// false for keep_placement so that the cloned transform's own values stay.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> t, bool keep_placement) {
    Transform* old = _transform;
    t->_game_object = this;
    if (keep_placement) {
        t->_local_position = old->_local_position;
        t->_local_rotation = old->_local_rotation;
        t->_local_scale = old->_local_scale;
    }
    t->_parent = old->_parent;
    // The children must move out first, as the old transform owns them and would destroy them with
    // itself. Their parent pointers are then redirected, or they would dangle.
    t->_children = std::move(old->_children);
    for (auto& child : t->_children) child->_transform->_parent = t.get();
    _transform = t.get();
    if (_scene) World::current().Register(t.get());
    _components[0] = std::move(t);  // frees the old transform
}

// Copies a branch depth first and records each object, transform and component pair in `map`. The
// result has no scene, so nothing is registered or awoken yet. Components and children already
// marked for destruction are left out.
std::unique_ptr<GameObject> GameObject::CloneTree(const GameObject& src, CloneMap& map) {
    auto go = std::unique_ptr<GameObject>(new GameObject(src.name()));
    map.Add(&src, go.get());
    go->_layer = src._layer;
    go->_active_self = src._active_self;
    auto t = std::unique_ptr<Transform>(static_cast<Transform*>(src._transform->Clone().release()));
    go->ReplaceTransform(std::move(t), false);
    map.Add(src._transform, go->_transform);
    // Starts at 1 because the transform in slot 0 was cloned above.
    for (size_t i = 1; i < src._components.size(); ++i) {
        const Component* c = src._components[i].get();
        if (c->_destroyed || c->_destroy_requested) continue;
        std::unique_ptr<Component> copy = c->Clone();
        if (!copy) {
            Log::Error("core", "'{}' has a component that cannot be cloned; the clone goes without it",
                       src.name());
            continue;
        }
        map.Add(c, copy.get());
        go->Attach(std::move(copy));
    }
    for (const auto& child : src._transform->_children) {
        if (child->_destroy_requested) continue;
        auto child_clone = CloneTree(*child, map);
        child_clone->_transform->_parent = go->_transform;
        go->_transform->_children.push_back(std::move(child_clone));
    }
    return go;
}

namespace {
// Runs only after CloneTree has finished, since a reference may point to a part of the hierarchy
// that is copied later than its holder.
void NotifyCloned(GameObject* go, const CloneMap& map) {
    for (const auto& c : go->components()) c->OnCloned(map);
    for (int i = 0; i < go->transform()->childCount(); ++i) NotifyCloned(go->transform()->GetChild(i)->gameObject(), map);
}
}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent, bool world_position_stays) {
    return GameObject::InstantiateTree(original, parent, world_position_stays);
}

void Destroy(GameObject* object) { GameObject::RequestDestroy(object); }

void Destroy(Component* component) { GameObject::RequestDestroy(component); }

// References are remapped, the parent and scene set and the placement fixed before RefreshActive,
// so that Awake in the clone sees all of them in their final state.
GameObject* GameObject::InstantiateTree(const GameObject& original, Transform* parent, bool world_position_stays) {
    CloneMap map;
    std::unique_ptr<GameObject> owned = GameObject::CloneTree(original, map);
    owned->setName(original.name() + "(Clone)");
    GameObject* go = owned.get();
    NotifyCloned(go, map);
    Transform* t = go->transform();
    bool parent_active;
    if (parent) {
        t->_parent = parent;
        parent->_children.push_back(std::move(owned));
        parent_active = parent->gameObject()->activeInHierarchy();
        go->SetSceneRecursive(parent->gameObject()->scene());
        if (world_position_stays) {
            t->SetPositionAndRotation(original.transform()->position(), original.transform()->rotation());
        }
    } else {
        Scene* scene = World::current().activeScene();
        HD_ASSERT(scene);
        scene->_roots.push_back(std::move(owned));
        // A root has no parent to inherit from, so its own active flag decides.
        parent_active = true;
        go->SetSceneRecursive(scene);
        t->SetPositionAndRotation(original.transform()->position(), original.transform()->rotation());
    }
    go->RefreshActive(parent_active);
    return go;
}

void GameObject::RequestDestroy(GameObject* object) {
    if (!object || object->_destroy_requested) return;
    if (object->isTemplate() && !object->transform()->parent()) {
        Log::Error("core", "Destroy of template '{}' ignored: its holder owns it", object->name());
        return;
    }
    // The flag also keeps an object from being queued twice. The object stays valid when this
    // returns.
    object->_destroy_requested = true;
    World::current()._destroy_objects.emplace_back(object);
}

void GameObject::RequestDestroy(Component* component) {
    if (!component || component->_destroy_requested) return;
    // A transform cannot be destroyed alone: its object uses _transform without a null check and
    // keeps its children there.
    HD_ASSERT(dynamic_cast<Transform*>(component) == nullptr);
    component->_destroy_requested = true;
    World::current()._destroy_components.emplace_back(component);
}

}  // namespace hd
