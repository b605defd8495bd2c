/*
 * Gives each Object a handle of slot index and generation, through which stale references are
 * detected instead of followed. Construction takes a slot and destruction frees it for reuse under
 * a new generation.
 */
#include "platform/core/Object.h"

#include <fmt/format.h>

#include <vector>

#include "platform/core/Assert.h"
#include "platform/core/MainThread.h"

namespace hd {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    // The last object that died here, so a stale handle can say what it pointed to.
    std::string dead_name;
    uint32_t dead_generation = 0;
};

struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    size_t live = 0;
};

// Never destroyed: objects held by other statics (shared meshes, shaders) die after it otherwise.
Table& table() {
    static Table* t = new Table;
    return *t;
}

}  // namespace

ObjectRegistry::Handle ObjectRegistry::Register(Object* obj) {
    HD_ASSERT_MAIN_THREAD();
    Table& t = table();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = obj;
    ++t.live;
    return {index, t.slots[index].generation};
}

// If the object with handle {3, 1} dies, slot 3 moves to generation 2. The next object there gets
// {3, 2}, and Resolve({3, 1}) returns null.
void ObjectRegistry::Unregister(Handle h, std::string name) {
    HD_ASSERT_MAIN_THREAD();
    Table& t = table();
    HD_ASSERT(h.index < t.slots.size() && t.slots[h.index].generation == h.generation);
    Slot& s = t.slots[h.index];
    s.object = nullptr;
    s.dead_name = std::move(name);
    s.dead_generation = h.generation;
    // Generation 0 marks an empty handle, so a wrapped counter skips it.
    if (++s.generation == 0) s.generation = 1;
    t.free.push_back(h.index);
    --t.live;
}

Object* ObjectRegistry::Resolve(Handle h) {
    const Table& t = table();
    if (h.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[h.index];
    return s.generation == h.generation ? s.object : nullptr;
}

size_t ObjectRegistry::liveCount() { return table().live; }

void ObjectRegistry::DeadHandleFailed(Handle h) {
    std::string what = "a Ref used while empty";
    if (h.generation != 0) {
        const Table& t = table();
        const Slot* s = h.index < t.slots.size() ? &t.slots[h.index] : nullptr;
        // A slot remembers only its last dead object; older handles get the message without a
        // name.
        what = s && s->dead_generation == h.generation
                   ? fmt::format("a Ref used after its object '{}' was destroyed", s->dead_name)
                   : std::string("a Ref used after its object was destroyed");
    }
    AssertFailed(what.c_str(), __FILE__, __LINE__);
}

Object::Object(std::string name) : _name(std::move(name)), _handle(ObjectRegistry::Register(this)) {}

// A copy is an object of its own and takes a new handle.
Object::Object(const Object& other) : _name(other._name), _handle(ObjectRegistry::Register(this)) {}

// Derived destructors have run by now, so a name set there, as Component does, is the one
// recorded.
Object::~Object() { ObjectRegistry::Unregister(_handle, std::move(_name)); }

}  // namespace hd
