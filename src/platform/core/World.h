#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

namespace hd {

class Component;
class GameObject;

/// Everything that lives: the loaded scenes, the components in creation order and the queue of
/// pending destructions. One world exists at a time (the application's, or a test fixture's).
/// Main-thread only: scene changes, Instantiate and Destroy never run inside a job.
class World {
public:
    using SceneBuilder = std::function<void(Scene&)>;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();

    /// A new empty scene; the first one created becomes the active scene.
    Scene* CreateScene(std::string name);
    Scene* activeScene() const { return _active_scene; }
    void SetActiveScene(Scene* scene) { _active_scene = scene; }
    Scene* GetScene(std::string_view name) const;
    int sceneCount() const { return static_cast<int>(_scenes.size()); }
    Scene* GetSceneAt(int index) const { return _scenes[index].get(); }

    /// Makes a scene name loadable; the builder fills the scene with its objects.
    static void RegisterSceneBuilder(std::string name, SceneBuilder builder);
    static bool HasSceneBuilder(std::string_view name);
    /// Loads a registered scene beside the loaded ones (it becomes active while it is built);
    /// null when no builder has that name.
    Scene* LoadSceneAdditive(std::string_view name);
    /// Destroys every root of the scene at the end of the frame and then drops the scene.
    void UnloadScene(Scene* scene);

    // Phases of the loop, in the order a frame runs them.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    /// Frees what Destroy marked during the frame (with OnDisable and OnDestroy first).
    void FlushDestroyed();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();
    /// Calls fn for each live component in creation order.
    void ForEachComponent(const std::function<void(Component*)>& fn);

    size_t componentCount() const { return _component_count; }

    /// The first component of type T in creation order (active and enabled ones unless asked).
    template <class T>
    T* FindObjectOfType(bool include_inactive = false) const {
        for (Component* c : _components)
            if (c && !c->isDestroying() && (include_inactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    void Register(Component* c);
    void Unregister(Component* c);
    void DestroyNow(GameObject* go);
    void DestroyNow(Component* c);
    void Compact();
    template <class F>
    void ForEachRunnable(F&& f);

    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active_scene = nullptr;
    std::vector<Component*> _components;
    size_t _component_count = 0;
    bool _needs_compact = false;
    std::vector<Ref<GameObject>> _destroy_objects;
    std::vector<Ref<Component>> _destroy_components;
    std::vector<Scene*> _unload_scenes;
};

}  // namespace hd
