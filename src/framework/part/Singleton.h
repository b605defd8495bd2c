#pragma once
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace NUK {

/// Base of the process-wide services. T names itself with
///   static constexpr std::string_view kFullName = "NUK.SoundManager";
/// `instance` finds the scene object of that name (or makes one), attaches a T and registers it.
/// A T that wakes while another is registered destroys itself (the component, not its object).
template <class T>
class Singleton : public hd::Component {
public:
    static T* instance() {
        if (T* t = s_instance.get()) return t;
        hd::GameObject* go = hd::GameObject::Find(T::kFullName);
        if (!go) go = hd::GameObject::Create(std::string(T::kFullName));
        T* t = go->AddComponent<T>();
        s_instance = t;  // also when the object is inactive and Awake has to wait
        return t;
    }
    static bool IsAvailable() { return static_cast<bool>(s_instance); }

    void Awake() final {
        T* registered = s_instance.get();
        if (registered && registered != this) {
            hd::Destroy(this);
            return;
        }
        s_instance = static_cast<T*>(this);
        OnAwake();
    }

protected:
    /// Awake of the registered instance.
    virtual void OnAwake() {}

private:
    static inline hd::Ref<T> s_instance;
};

}  // namespace NUK
