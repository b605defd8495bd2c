#pragma once
// Private to the physics module: contact and trigger messages from the narrow phase's manifolds.
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

class btCollisionDispatcher;

namespace hd {

class BulletWorld;
struct ColliderProxy;

/// Compares each step's touching pairs with the previous step's and sends Enter, Stay and Exit in
/// a fixed order: pairs sorted by the creation order of their colliders, lower side first.
class ContactMessages {
public:
    enum class eEvent { Enter, Stay, Exit };
    struct Event {
        eEvent kind;
        uint64_t key;
        Ref<Collider> a, b;
        int first, count;
        bool trigger;
    };

    ContactMessages();
    /// Finds the pairs touching after a step among the manifolds of pairs the world keeps.
    void Collect(btCollisionDispatcher& dispatcher, const BulletWorld& world);
    /// Sends this step's messages; handlers may change the world, each message re-checks its pair.
    void Deliver();
    /// Drops the touching pairs of a collider that leaves the world; with `notify` returns the
    /// exits its partners are owed (send them with SendExits once it has left).
    std::vector<Event> DropPairsOf(const ColliderProxy* leaving, bool notify);
    void SendExits(const std::vector<Event>& exits, Collider* leaving);

private:
    struct Contact {
        btVector3 on_a, on_b, normal_on_b;  // normal from b toward a
        float distance;
    };
    struct Pair {
        uint64_t key;
        ColliderProxy* a;  // lower serial
        ColliderProxy* b;
        int first, count;  // into _contacts
        bool trigger;
    };
    void SendCollision(eEvent kind, Collider* self, Collider* other, int first, int count, bool self_is_a);
    void SendTrigger(eEvent kind, Collider* self, Collider* other);

    std::vector<Pair> _current, _previous;
    std::vector<Contact> _contacts;  // of the pairs in _previous after a step
    std::vector<Event> _events;
    uint64_t _removals = 0;  // colliders removed so far
    // Reused message records, one per nesting level (a handler may cause more messages).
    std::vector<std::unique_ptr<Collision>> _scratch;
    int _depth = 0;
};

}  // namespace hd
