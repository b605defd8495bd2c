#pragma once
#include <memory>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace hd {

class GameObject;
class Transform;
class CloneMap;
class Collider;
struct Collision;

/// Base of everything attached to a GameObject. The lifecycle methods are called by the world in
/// this order: Awake (when its object is first active), OnEnable, Start (before its first update),
/// then FixedUpdate / Update / LateUpdate each step and frame, OnDisable, OnDestroy.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return _game_object; }
    Transform* transform() const;
    /// Own flag; lifecycle callbacks run only while enabled and the object is active in the hierarchy.
    bool enabled() const { return _enabled; }
    void setEnabled(bool value);
    bool isActiveAndEnabled() const;
    /// Whether Destroy has been requested for this component or its object.
    bool isDestroying() const;

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}

    /// The application goes to the background (true) or comes back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    /// A copy for Instantiate; null for components that cannot be cloned (services).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    /// After a whole hierarchy was cloned: point references into the template at the clone instead.
    virtual void OnCloned(const CloneMap&) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* _game_object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enable_notified = false;  // OnEnable delivered and OnDisable not yet
    bool _destroy_requested = false;
    bool _destroyed = false;  // OnDestroy delivered
    int _world_index = -1;    // slot in the world's component list
};

/// Gives a component type its Clone from its copy constructor: `class Foo : public ComponentT<Foo>`.
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace hd
