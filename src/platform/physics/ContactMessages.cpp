/*
 * Turns Bullet's contact manifolds into enter, stay and exit messages for components. Collect
 * gathers the pairs that touch now, and Deliver compares them with the pairs of the previous
 * delivery, queues the differences as events and sends them to both sides. Both pair lists are
 * kept sorted by key, which the comparison and the later lookup rely on. When a collider leaves in
 * between, DropPairsOf takes its pairs out and SendExits tells the other sides.
 */
#include "platform/physics/ContactMessages.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hd {
namespace {

// Manifold points closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouchDistance = 0.01f;

ColliderProxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<ColliderProxy*>(o->getUserPointer()) : nullptr; }

// The first serial fills the high half, so keys sort by a and then by b. Callers pass the lower
// serial first: serials 3 and 7 give (3 << 32) | 7, while the reverse order would be a different
// key for the same pair.
uint64_t PairKey(const ColliderProxy& a, const ColliderProxy& b) { return (uint64_t(a.serial) << 32) | b.serial; }

// Components that hear a message for a collider: enabled ones on a live, active object.
template <class F>
void ForEachReceiver(GameObject* go, F&& fn) {
    if (!go || !go->activeInHierarchy() || go->isDestroying()) return;
    const auto& list = go->components();
    // Walks by index and rereads the size, because a handler may add components and make the list
    // reallocate.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->enabled() && !c->isDestroying()) fn(c);
    }
}

template <class F>
void ForEachReceiverOf(Collider* self, F&& fn) {
    GameObject* own = self->gameObject();
    ForEachReceiver(own, fn);
    // The body's object hears the message too, unless the collider sits on that same object, which
    // would then hear it twice.
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != own) ForEachReceiver(rb->gameObject(), fn);
}

}  // namespace

ContactMessages::ContactMessages() { _scratch.push_back(std::make_unique<Collision>()); }

// Returns the exits instead of sending them, so no handler runs while the list is being edited.
// The removal is counted even if no pair matched, which makes a running Deliver re-check its
// remaining events. Erasing in place keeps _previous sorted.
std::vector<ContactMessages::Event> ContactMessages::DropPairsOf(const ColliderProxy* p, bool notify) {
    ++_removals;
    std::vector<Event> exits;
    for (size_t i = 0; i < _previous.size();) {
        const Pair& pair = _previous[i];
        if (pair.a == p || pair.b == p) {
            if (notify) exits.push_back({eEvent::Exit, pair.key, pair.a->collider, pair.b->collider, 0, 0, pair.trigger});
            _previous.erase(_previous.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    return exits;
}

// Tells only the side that stays; `c` is the collider that is leaving. Pairs whose other collider
// is gone or has no proxy are skipped.
void ContactMessages::SendExits(const std::vector<Event>& exits, Collider* c) {
    for (const Event& e : exits) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        Collider* other = a == c ? b : a;
        if (!other->_proxy) continue;
        if (e.trigger) SendTrigger(eEvent::Exit, other, c);
        else SendCollision(eEvent::Exit, other, c, 0, 0, other == a);
    }
}

void ContactMessages::Collect(btCollisionDispatcher& dispatcher, const BulletWorld& world) {
    _current.clear();
    _contacts.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        ColliderProxy* p0 = ProxyOf(m->getBody0());
        ColliderProxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1 || !world.ShouldPair(*p0, *p1)) continue;
        // The collider with the lower serial becomes a, whichever way round Bullet holds the pair,
        // so a pair keeps its key from step to step.
        const bool swap = p0->serial > p1->serial;
        const int first = static_cast<int>(_contacts.size());
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchDistance) continue;
            // Bullet's normal points from body 1 toward body 0; ours from b toward a.
            if (swap) _contacts.push_back({pt.m_positionWorldOnB, pt.m_positionWorldOnA, -pt.m_normalWorldOnB, pt.getDistance()});
            else _contacts.push_back({pt.m_positionWorldOnA, pt.m_positionWorldOnB, pt.m_normalWorldOnB, pt.getDistance()});
        }
        const int count = static_cast<int>(_contacts.size()) - first;
        // A manifold can outlive the touch: if its points are all more than kTouchDistance apart,
        // the pair is left out and Deliver sees it as ended.
        if (count == 0) continue;
        ColliderProxy* a = swap ? p1 : p0;
        ColliderProxy* b = swap ? p0 : p1;
        _current.push_back({PairKey(*a, *b), a, b, first, count, a->trigger || b->trigger});
    }
    std::sort(_current.begin(), _current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

// Merges the two sorted lists. With previous keys 1, 2 and current keys 2, 3 it queues an exit for
// 1, a stay for 2 and an enter for 3. Everything is queued before the first handler runs.
void ContactMessages::Deliver() {
    _events.clear();
    size_t i = 0, j = 0;
    auto event = [&](eEvent kind, const Pair& p, bool with_contacts) {
        _events.push_back({kind, p.key, p.a->collider, p.b->collider, with_contacts ? p.first : 0,
                           with_contacts ? p.count : 0, p.trigger});
    };
    while (i < _previous.size() || j < _current.size()) {
        if (j == _current.size() || (i < _previous.size() && _previous[i].key < _current[j].key)) {
            event(eEvent::Exit, _previous[i++], false);
        } else if (i == _previous.size() || _current[j].key < _previous[i].key) {
            event(eEvent::Enter, _current[j++], true);
        } else {
            event(eEvent::Stay, _current[j++], true);
            ++i;
        }
    }
    // From here _previous holds this step's pairs, the list that DropPairsOf edits and live()
    // searches. _contacts stays as it is, since the events refer to it by index.
    std::swap(_previous, _current);
    // Handlers may add, remove or move colliders: each event re-checks that its pair still holds.
    // Only a removal ends a pair, so while none has happened every pair holds.
    const uint64_t removals = _removals;
    for (size_t k = 0; k < _events.size(); ++k) {
        const Event e = _events[k];
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        auto live = [&] {
            // An exit reports a pair that has already ended, so it needs no lookup.
            if (e.kind == eEvent::Exit || _removals == removals) return true;
            if (!a->_proxy || !b->_proxy || PairKey(*a->_proxy, *b->_proxy) != e.key) return false;
            auto it = std::lower_bound(_previous.begin(), _previous.end(), e.key,
                                       [](const Pair& x, uint64_t key) { return x.key < key; });
            return it != _previous.end() && it->key == e.key;
        };
        if (e.trigger) {
            if (live()) SendTrigger(e.kind, a, b);
            if (live()) SendTrigger(e.kind, b, a);
        } else {
            if (live()) SendCollision(e.kind, a, b, e.first, e.count, true);
            // Checked again because the handlers of the first side may have ended the pair.
            if (live()) SendCollision(e.kind, b, a, e.first, e.count, false);
        }
    }
}

void ContactMessages::SendCollision(eEvent kind, Collider* self, Collider* other, int first, int count, bool self_is_a) {
    // A handler can cause another message before it returns, so each nesting depth has its own
    // Collision. They are held by pointer so that growing _scratch does not move the one an outer
    // call is still using.
    if (_depth >= static_cast<int>(_scratch.size())) _scratch.push_back(std::make_unique<Collision>());
    Collision& col = *_scratch[static_cast<size_t>(_depth)];
    ++_depth;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    const Rigidbody* mine = self->attachedRigidbody();
    // A missing body counts as standing still: a receiver moving at (3, 0, 0) against a static
    // collider gets (3, 0, 0), and against a body moving at (1, 0, 0) it gets (2, 0, 0).
    col.relativeVelocity = (mine ? mine->velocity() : Vector3::zero()) - (col.rigidbody ? col.rigidbody->velocity() : Vector3::zero());
    col.contacts.clear();
    for (int k = first; k < first + count; ++k) {
        const Contact& c = _contacts[static_cast<size_t>(k)];
        // The stored normal points toward a, so it is flipped when b receives the message.
        const btVector3 n = self_is_a ? c.normal_on_b : -c.normal_on_b;
        // The reported point is midway between the two surfaces: x of 1.00 and 1.02 gives 1.01.
        col.contacts.push_back({FromBt((c.on_a + c.on_b) * 0.5f), FromBt(n), c.distance, self, other});
    }
    ForEachReceiverOf(self, [&](Component* r) {
        switch (kind) {
            case eEvent::Enter: r->OnCollisionEnter(col); break;
            case eEvent::Stay: r->OnCollisionStay(col); break;
            case eEvent::Exit: r->OnCollisionExit(col); break;
        }
    });
    --_depth;
}

void ContactMessages::SendTrigger(eEvent kind, Collider* self, Collider* other) {
    ForEachReceiverOf(self, [&](Component* r) {
        switch (kind) {
            case eEvent::Enter: r->OnTriggerEnter(other); break;
            case eEvent::Stay: r->OnTriggerStay(other); break;
            case eEvent::Exit: r->OnTriggerExit(other); break;
        }
    });
}

}  // namespace hd
