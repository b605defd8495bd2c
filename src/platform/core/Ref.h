#pragma once
#include <type_traits>

#include "platform/core/Object.h"

namespace hd {

/// A weak, generation-checked handle to an Object. It tests false once the object is gone, so it
/// is safe to keep across frames (raw pointers to scene objects are not). Main-thread only.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) : _handle(obj ? obj->handle() : ObjectRegistry::Handle{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The object, or nullptr if it has been destroyed (or the handle is empty).
    T* get() const { return static_cast<T*>(ObjectRegistry::Resolve(_handle)); }
    /// The live object; using a dead or empty handle is a programmer error that names the object.
    T* operator->() const { return live(); }
    T& operator*() const { return *live(); }
    explicit operator bool() const { return get() != nullptr; }
    /// Two handles are equal when they name the same object identity.
    bool operator==(const Ref& o) const {
        return _handle.index == o._handle.index && _handle.generation == o._handle.generation;
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { _handle = {}; }
    ObjectRegistry::Handle handle() const { return _handle; }

private:
    T* live() const {
        T* obj = get();
        if (!obj) ObjectRegistry::DeadHandleFailed(_handle);
        return obj;
    }
    ObjectRegistry::Handle _handle;
};

}  // namespace hd
