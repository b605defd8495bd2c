/*
 * Runs the life of scenes, objects and components in the single current world. Components register
 * in a flat list that the start, update and broadcast passes walk by index; removal leaves a null
 * slot, so a pass in progress is not disturbed. FlushDestroyed then carries out pending
 * destruction, drops unloaded scenes and closes the gaps. Scene builders are kept apart from the
 * world, in a process-wide table that outlives it.
 */
#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/MainThread.h"
#include "platform/core/ProcessState.h"

namespace hd {
namespace {

World* g_current = nullptr;

absl::flat_hash_map<std::string, World::SceneBuilder>& builders() {
    static absl::flat_hash_map<std::string, World::SceneBuilder> b;
    return b;
}
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/core/World", [] { builders().clear(); });

// Lists parents before their children; DestroyNow walks the result backwards to get children
// first.
void CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) CollectSubtree(t->GetChild(i)->gameObject(), out);
}

}  // namespace

World::World() {
    HD_ASSERT(g_current == nullptr);
    g_current = this;
    _components.reserve(4096);
}

World::~World() {
    // Tear down like a quitting application: every object gets OnDisable and OnDestroy.
    for (auto& scene : _scenes)
        for (auto& root : scene->_roots) Destroy(root.get());
    FlushDestroyed();
    _scenes.clear();
    // Cleared only after the teardown, so OnDisable and OnDestroy can still reach
    // World::current().
    g_current = nullptr;
}

World& World::current() {
    HD_ASSERT(g_current != nullptr);
    return *g_current;
}

World* World::currentOrNull() { return g_current; }

Scene* World::CreateScene(std::string name) {
    _scenes.push_back(std::make_unique<Scene>(std::move(name)));
    // The first scene created becomes active without being asked.
    if (!_active_scene) _active_scene = _scenes.back().get();
    return _scenes.back().get();
}

Scene* World::GetScene(std::string_view name) const {
    for (const auto& s : _scenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

void World::RegisterSceneBuilder(std::string name, SceneBuilder builder) {
    // Registering a name again replaces its builder.
    builders()[std::move(name)] = std::move(builder);
}

bool World::HasSceneBuilder(std::string_view name) { return builders().contains(std::string(name)); }

Scene* World::LoadSceneAdditive(std::string_view name) {
    auto it = builders().find(std::string(name));
    if (it == builders().end()) return nullptr;
    // Remembered because the new scene is active only while its builder runs. With no earlier
    // active scene, the new one stays active.
    Scene* previous = _active_scene;
    Scene* scene = CreateScene(std::string(name));
    _active_scene = scene;
    it->second(*scene);
    _active_scene = previous ? previous : scene;
    return scene;
}

void World::UnloadScene(Scene* scene) {
    if (!scene) return;
    for (auto& root : scene->_roots) Destroy(root.get());
    // The Scene itself lives on until FlushDestroyed, after its objects have been destroyed.
    _unload_scenes.push_back(scene);
}

void World::Register(Component* c) {
    HD_ASSERT_MAIN_THREAD();
    // Transforms have no per-frame work: keep them out of the update list.
    if (dynamic_cast<Transform*>(c)) return;
    // A negative index means not registered; otherwise it is the component's slot, which lets
    // Unregister work without a search.
    HD_ASSERT(c->_world_index < 0);
    c->_world_index = static_cast<int>(_components.size());
    _components.push_back(c);
    ++_component_count;
}

void World::Unregister(Component* c) {
    HD_ASSERT_MAIN_THREAD();
    if (c->_world_index < 0) return;
    // Erasing here would shift later components under a running loop and make it skip one.
    _components[c->_world_index] = nullptr;
    c->_world_index = -1;
    --_component_count;
    _needs_compact = true;
}

// Visits components that are enabled and not destroyed. It goes by index and rereads the size each
// time, because a callback that adds a component may reallocate the vector and invalidate
// iterators.
template <class F>
void World::ForEachRunnable(F&& f) {
    // Components added meanwhile are visited too; removed ones leave a null slot.
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i];
        if (c && c->_enable_notified && !c->_destroyed) f(c);
    }
}

void World::RunStarts() {
    ForEachRunnable([](Component* c) {
        if (!c->_started) {
            // Set before the call, so a component is started once even if Start leads back here.
            c->_started = true;
            c->Start();
        }
    });
}

void World::RunFixedUpdate() {
    ForEachRunnable([](Component* c) {
        // A component added during this pass is visited but not yet started, so it waits for a
        // later RunStarts.
        if (c->_started && c->_enable_notified) c->FixedUpdate();
    });
}

void World::RunUpdate() {
    ForEachRunnable([](Component* c) {
        if (c->_started && c->_enable_notified) c->Update();
    });
}

void World::RunLateUpdate() {
    ForEachRunnable([](Component* c) {
        if (c->_started && c->_enable_notified) c->LateUpdate();
    });
}

// Unlike ForEachRunnable, this also visits disabled components.
void World::ForEachComponent(const std::function<void(Component*)>& fn) {
    for (size_t i = 0; i < _components.size(); ++i)
        if (Component* c = _components[i]; c && !c->_destroyed) fn(c);
}

void World::BroadcastApplicationPause(bool paused) {
    ForEachRunnable([paused](Component* c) { c->OnApplicationPause(paused); });
}

void World::BroadcastApplicationQuit() {
    ForEachRunnable([](Component* c) { c->OnApplicationQuit(); });
}

void World::DestroyNow(Component* c) {
    if (c->_destroyed) return;
    if (c->_enable_notified) {
        // Cleared before the callback, so a nested destroy of the same component does not send
        // OnDisable twice.
        c->_enable_notified = false;
        c->OnDisable();
    }
    c->_destroyed = true;
    // A component that never awoke gets no OnDestroy.
    if (c->_awoken) c->OnDestroy();
    GameObject* go = c->gameObject();
    auto& list = go->_components;
    // Searched only after the callbacks, which may have changed the list; erasing the entry
    // deletes the component.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            list.erase(it);
            break;
        }
}

// Destroys a whole subtree: marks it, deactivates it, sends OnDestroy from the deepest objects up,
// and only then frees memory, so callbacks can still use the other objects in it.
void World::DestroyNow(GameObject* go) {
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* g : subtree) g->_destroy_requested = true;
    Transform* parent = go->transform()->parent();
    // Deactivate first (OnDisable), then OnDestroy, children before parents.
    go->RefreshActive(false);
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        for (auto& c : (*it)->_components) {
            if (c->_destroyed) continue;
            c->_destroyed = true;
            if (c->_awoken) c->OnDestroy();
        }
    std::unique_ptr<GameObject> owned;
    if (parent) {
        parent->DetachChild(go, owned);
    } else if (go->scene()) {
        auto& roots = go->scene()->_roots;
        for (auto it = roots.begin(); it != roots.end(); ++it)
            if (it->get() == go) {
                owned = std::move(*it);
                roots.erase(it);
                break;
            }
    }
    // Frees the children too, since each transform owns them. For a template root nothing was
    // detached, and its holder keeps ownership.
    owned.reset();
}

void World::FlushDestroyed() {
    // Callbacks may destroy more; keep going until nothing is pending.
    while (!_destroy_objects.empty() || !_destroy_components.empty()) {
        // Taken out of the member first, so requests made by callbacks go into the emptied list
        // and wait for the next round.
        auto components = std::move(_destroy_components);
        _destroy_components.clear();
        for (auto& ref : components)
            if (Component* c = ref.get()) DestroyNow(c);
        auto objects = std::move(_destroy_objects);
        _destroy_objects.clear();
        // An entry resolves to null if the object is already gone, for example a child whose
        // parent was destroyed earlier in this loop or an object queued twice.
        for (auto& ref : objects)
            if (GameObject* go = ref.get()) DestroyNow(go);
    }
    // Scenes go after the loop, once their root objects have been destroyed.
    for (Scene* scene : _unload_scenes) {
        if (_active_scene == scene) _active_scene = nullptr;
        std::erase_if(_scenes, [scene](const auto& s) { return s.get() == scene; });
    }
    _unload_scenes.clear();
    if (!_active_scene && !_scenes.empty()) _active_scene = _scenes.front().get();
    if (_needs_compact) Compact();
}

// Closes the gaps while keeping the order: [A, null, C] becomes [A, C] and C's index drops from 2
// to 1. It must not run inside a ForEachRunnable pass, which would then miss the components moved
// down.
void World::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < _components.size(); ++r) {
        if (Component* c = _components[r]) {
            c->_world_index = static_cast<int>(w);
            _components[w++] = c;
        }
    }
    _components.resize(w);
    _needs_compact = false;
}

}  // namespace hd
