#pragma once
#include <cstdint>
#include <string>

namespace hd {

class Object;

/// Process-wide table of live objects, the target of every Ref. A slot's generation changes when
/// its object dies, so stale handles resolve to nothing. Main-thread only (see MainThread.h).
class ObjectRegistry {
public:
    struct Handle {
        uint32_t index = 0;
        uint32_t generation = 0;  // 0 is never live
    };
    static Handle Register(Object* obj);
    /// Frees the slot; the dead object's name is kept for DeadHandleFailed.
    static void Unregister(Handle h, std::string name);
    static Object* Resolve(Handle h);
    /// Fails an assertion naming the object a dead or empty handle pointed to.
    [[noreturn]] static void DeadHandleFailed(Handle h);
    /// Number of live objects (scene objects, components and assets).
    static size_t liveCount();
};

/// Base of everything that lives in the scene or is loaded as an asset: a name and an identity.
class Object {
public:
    explicit Object(std::string name = {});
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& name() const { return _name; }
    virtual void setName(std::string n) { _name = std::move(n); }
    /// Unique for the life of the process.
    uint64_t GetInstanceID() const { return (uint64_t(_handle.generation) << 32) | _handle.index; }
    ObjectRegistry::Handle handle() const { return _handle; }

private:
    std::string _name;
    ObjectRegistry::Handle _handle;
};

}  // namespace hd
