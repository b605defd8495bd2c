#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace hd {
namespace {

BulletWorld* g_world = nullptr;

// Manifold points closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kTouchDistance = 0.01f;
constexpr float kDefaultMargin = 0.04f;

// Bullet refreshes every active AABB at the start of a step; we already did it right after the
// previous one (so queries between steps see the bodies where they are), and sync refreshes what
// it teleports, so the step skips that pass.
class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool skip_aabbs = false;
    void updateAabbs() override {
        if (!skip_aabbs) btDiscreteDynamicsWorld::updateAabbs();
    }
    // The library predicts every body's motion here for continuous collision; with no body
    // asking for it, all that pass leaves behind is the reset hit fractions.
    void createPredictiveContacts(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
                btDiscreteDynamicsWorld::createPredictiveContacts(dt);
                return;
            }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};

btTransform PoseOf(const Transform* t) { return btTransform(ToBt(t->rotation()), ToBt(t->position())); }

ColliderProxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<ColliderProxy*>(o->getUserPointer()) : nullptr; }
ColliderProxy* ProxyOf(const btBroadphaseProxy* p) {
    return p ? ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

uint64_t PairKey(const ColliderProxy& a, const ColliderProxy& b) { return (uint64_t(a.serial) << 32) | b.serial; }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Calls leaf(node) for every leaf of the tree whose box the test accepts. The stack lives on the
// caller's stack, which keeps concurrent queries apart (the broadphase's own ray stack is shared).
template <class Test, class Leaf>
void WalkTree(const btDbvtNode* root, Test&& test, Leaf&& leaf) {
    if (!root) return;
    // Deep enough for any tree we build; a deeper one spills to the heap.
    constexpr int kInline = 128;
    const btDbvtNode* inline_stack[kInline];
    std::vector<const btDbvtNode*> spill;
    const btDbvtNode** stack = inline_stack;
    int capacity = kInline, depth = 0;
    stack[depth++] = root;
    while (depth > 0) {
        const btDbvtNode* node = stack[--depth];
        if (!test(node->volume)) continue;
        if (node->isinternal()) {
            if (depth + 2 > capacity) {
                spill.assign(stack, stack + depth);
                spill.resize(static_cast<size_t>(capacity) * 2);
                stack = spill.data();
                capacity = static_cast<int>(spill.size());
            }
            stack[depth++] = node->childs[1];
            stack[depth++] = node->childs[0];
        } else {
            leaf(node);
        }
    }
}

struct Ray {
    btVector3 from, dir, inv;
    unsigned signs[3];
    explicit Ray(const btVector3& f, const btVector3& d) : from(f), dir(d) {
        for (int i = 0; i < 3; ++i) {
            inv[i] = d[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / d[i];
            signs[i] = inv[i] < 0.0f;
        }
    }
    bool HitsBox(const float* lo, const float* hi, float max_t) const {
        float t0 = 0.0f, t1 = max_t;
        for (int i = 0; i < 3; ++i) {
            const float a = ((signs[i] ? hi[i] : lo[i]) - from[i]) * inv[i];
            const float b = ((signs[i] ? lo[i] : hi[i]) - from[i]) * inv[i];
            t0 = a > t0 ? a : t0;
            t1 = b < t1 ? b : t1;
        }
        return t0 <= t1;
    }
};

bool RaySphere(const btVector3& o, const btVector3& d, float r, float& t) {
    const float b = o.dot(d);
    const float c = o.dot(o) - r * r;
    if (c <= 0.0f || b > 0.0f) return false;  // inside, or heading away
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return true;
}

float SegmentParameter(const btVector3& p, int axis, float h) { return std::clamp(float(p[axis]), -h, h); }

// Exact ray test against one collider, in its object's frame. Rays starting inside miss.
bool RayCollider(const ColliderProxy& p, const btTransform& frame, const Ray& ray, float max_t, float& out_t,
                 btVector3& out_normal) {
    const btMatrix3x3& basis = frame.getBasis();
    const btVector3 o = frame.invXform(ray.from);
    const btVector3 d = basis.transpose() * ray.dir;
    btVector3 n(0, 0, 0);
    float t = 0.0f;
    switch (p.kind) {
        case ColliderShape::eKind::Box: {
            const btVector3& h = p.half_extents;
            if (std::fabs(o.x()) <= h.x() && std::fabs(o.y()) <= h.y() && std::fabs(o.z()) <= h.z()) return false;
            float t_near = -BT_LARGE_FLOAT, t_far = BT_LARGE_FLOAT;
            int axis = -1;
            for (int i = 0; i < 3; ++i) {
                if (std::fabs(d[i]) < 1e-12f) {
                    if (std::fabs(o[i]) > h[i]) return false;
                    continue;
                }
                float t1 = (-h[i] - o[i]) / d[i];
                float t2 = (h[i] - o[i]) / d[i];
                if (t1 > t2) std::swap(t1, t2);
                if (t1 > t_near) {
                    t_near = t1;
                    axis = i;
                }
                t_far = std::min(t_far, t2);
                if (t_near > t_far) return false;
            }
            if (axis < 0 || t_near < 0.0f) return false;
            t = t_near;
            n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
            break;
        }
        case ColliderShape::eKind::Sphere: {
            if (!RaySphere(o, d, p.radius, t)) return false;
            n = (o + d * t) / p.radius;
            break;
        }
        case ColliderShape::eKind::Capsule: {
            const int a = p.axis;
            const float h = p.half_segment, r = p.radius;
            btVector3 on_axis(0, 0, 0);
            on_axis[a] = SegmentParameter(o, a, h);
            if ((o - on_axis).length2() <= r * r) return false;
            bool hit = false;
            float best = BT_LARGE_FLOAT;
            btVector3 op = o, dp = d;
            op[a] = 0.0f;
            dp[a] = 0.0f;
            const float A = dp.dot(dp), B = op.dot(dp), C = op.dot(op) - r * r;
            if (A > 1e-12f) {
                const float disc = B * B - A * C;
                if (disc >= 0.0f) {
                    const float tc = (-B - std::sqrt(disc)) / A;
                    const float y = o[a] + d[a] * tc;
                    if (tc >= 0.0f && std::fabs(y) <= h) {
                        hit = true;
                        best = tc;
                    }
                }
            }
            for (float s : {-h, h}) {
                btVector3 c(0, 0, 0);
                c[a] = s;
                float ts;
                if (RaySphere(o - c, d, r, ts) && ts < best) {
                    hit = true;
                    best = ts;
                }
            }
            if (!hit) return false;
            t = best;
            const btVector3 q = o + d * t;
            btVector3 axis_point(0, 0, 0);
            axis_point[a] = SegmentParameter(q, a, h);
            n = (q - axis_point) / r;
            break;
        }
    }
    if (t > max_t) return false;
    out_t = t;
    out_normal = (basis * n).normalized();
    return true;
}

bool SphereOverlapsCollider(const ColliderProxy& p, const btTransform& frame, const btVector3& center, float radius) {
    const btVector3 c = frame.invXform(center);
    switch (p.kind) {
        case ColliderShape::eKind::Box: {
            const btVector3& h = p.half_extents;
            btVector3 q(std::clamp(float(c.x()), -h.x(), h.x()), std::clamp(float(c.y()), -h.y(), h.y()),
                        std::clamp(float(c.z()), -h.z(), h.z()));
            return (c - q).length2() <= radius * radius;
        }
        case ColliderShape::eKind::Sphere: {
            const float r = p.radius + radius;
            return c.length2() <= r * r;
        }
        case ColliderShape::eKind::Capsule: {
            btVector3 q(0, 0, 0);
            q[p.axis] = SegmentParameter(c, p.axis, p.half_segment);
            const float r = p.radius + radius;
            return (c - q).length2() <= r * r;
        }
    }
    return false;
}

// Bullet damps by (1 - d)^dt per step; this d makes one step scale the velocity by 1 - drag * dt.
float BulletDamping(float drag, float dt) {
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

btVector3 LinearFactor(RigidbodyConstraints c) {
    return {HasFlag(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            HasFlag(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            HasFlag(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}
btVector3 AngularFactor(RigidbodyConstraints c) {
    return {HasFlag(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            HasFlag(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            HasFlag(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// Components that hear a message for a collider: enabled ones on a live, active object.
template <class F>
void ForEachReceiver(GameObject* go, F&& fn) {
    if (!go || !go->activeInHierarchy() || go->isDestroying()) return;
    const auto& list = go->components();
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i].get();
        if (c->enabled() && !c->isDestroying()) fn(c);
    }
}

template <class F>
void ForEachReceiverOf(Collider* self, F&& fn) {
    GameObject* own = self->gameObject();
    ForEachReceiver(own, fn);
    if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != own) ForEachReceiver(rb->gameObject(), fn);
}

}  // namespace

btCollisionObject* ColliderProxy::object() const {
    return is_body_shape ? static_cast<btCollisionObject*>(body->body.get()) : own_object.get();
}

bool BulletWorld::Filter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const ColliderProxy* pa = ProxyOf(a);
    const ColliderProxy* pb = ProxyOf(b);
    return pa && pb && world->ShouldPair(*pa, *pb);
}

BulletWorld::BulletWorld() {
    HD_ASSERT(g_world == nullptr);
    g_world = this;
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _capsule_box.pd_solver = &_penetration_solver;
    _dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &_capsule_box);
    _dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &_capsule_box);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<SteppedWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _world->setGravity(btVector3(0, -9.81f, 0));
    _world->setForceUpdateAllAabbs(false);
    // Six solver passes, as common engines default to: the crowd stands as well as with ten.
    _world->getSolverInfo().m_numIterations = 6;
    _filter.world = this;
    _world->getPairCache()->setOverlapFilterCallback(&_filter);
    _scratch.push_back(std::make_unique<Collision>());
}

BulletWorld::~BulletWorld() {
    // Components normally leave first; whatever is left is dropped without messages.
    while (!_bodies.empty()) RemoveBody(_bodies.back()->rb, false);
    while (!_colliders.empty()) RemoveCollider(_colliders.back()->collider, false);
    _world.reset();
    g_world = nullptr;
}

BulletWorld* BulletWorld::current() { return g_world; }

bool BulletWorld::ShouldPair(const ColliderProxy& a, const ColliderProxy& b) const {
    if (a.body && a.body == b.body) return false;
    if (IgnoresLayers(a.layer, b.layer)) return false;
    if (!a.body && !b.body) return false;
    if (a.trigger || b.trigger) return true;
    const bool a_dynamic = a.is_body_shape && !a.body->kinematic;
    const bool b_dynamic = b.is_body_shape && !b.body->kinematic;
    return a_dynamic || b_dynamic;
}

// ---- registry ----

void BulletWorld::BuildShape(ColliderProxy& p) {
    const ColliderShape s = p.collider->shape();
    const Vector3 scale = p.collider->transform()->lossyScale();
    const Vector3 a = Abs(scale);
    p.scale = scale;
    p.kind = s.kind;
    p.local = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(s.center, scale)));
    switch (s.kind) {
        case ColliderShape::eKind::Box: {
            p.half_extents = ToBt(Vector3::Scale(Abs(s.size), a) * 0.5f);
            auto box = std::make_unique<btBoxShape>(p.half_extents);
            const float smallest = std::min({p.half_extents.x(), p.half_extents.y(), p.half_extents.z()});
            if (smallest < 2.0f * kDefaultMargin) box->setMargin(std::max(smallest * 0.5f, 1e-4f));
            p.shape = std::move(box);
            break;
        }
        case ColliderShape::eKind::Sphere: {
            p.radius = std::max(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), 1e-4f);
            p.shape = std::make_unique<btSphereShape>(p.radius);
            break;
        }
        case ColliderShape::eKind::Capsule: {
            p.axis = s.direction;
            const int u = (p.axis + 1) % 3, v = (p.axis + 2) % 3;
            p.radius = std::max(std::fabs(s.radius) * std::max(a[u], a[v]), 1e-4f);
            p.half_segment = std::max(0.0f, std::fabs(s.height) * a[p.axis] * 0.5f - p.radius);
            if (p.axis == 0) p.shape = std::make_unique<btCapsuleShapeX>(p.radius, 2.0f * p.half_segment);
            else if (p.axis == 2) p.shape = std::make_unique<btCapsuleShapeZ>(p.radius, 2.0f * p.half_segment);
            else p.shape = std::make_unique<btCapsuleShape>(p.radius, 2.0f * p.half_segment);
            break;
        }
    }
    p.shape->setUserPointer(&p);
}

void BulletWorld::PlaceOwnObject(ColliderProxy& p) {
    _query_dirty = true;
    const btTransform world = PoseOf(p.collider->transform()) * p.local;
    p.own_object->setWorldTransform(world);
    p.own_object->setInterpolationWorldTransform(world);
    _world->updateSingleAabb(p.own_object.get());
}

void BulletWorld::InsertObject(ColliderProxy& p) {
    p.own_object = std::make_unique<btCollisionObject>();
    p.own_object->setCollisionShape(p.shape.get());
    int flags = 0;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.body) {
        // Follows its body's object as it moves; never pushed itself.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        p.own_object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    p.own_object->setCollisionFlags(flags);
    p.own_object->setUserPointer(&p);
    const btTransform world = PoseOf(p.collider->transform()) * p.local;
    p.own_object->setWorldTransform(world);
    p.own_object->setInterpolationWorldTransform(world);
    _world->addCollisionObject(p.own_object.get());
    // As the library does for its static bodies: asleep, so the step neither refreshes its bounds
    // nor moves it back into the broadphase's tree of moving proxies.
    if (!p.body) p.own_object->setActivationState(ISLAND_SLEEPING);
}

void BulletWorld::AttachToBody(ColliderProxy& p, BodyProxy& bp) {
    p.is_body_shape = true;
    bp.shape_owner = &p;
    const Transform* body_t = bp.rb->transform();
    const Transform* own_t = p.collider->transform();
    bp.offset = own_t == body_t ? p.local : PoseOf(body_t).inverse() * (PoseOf(own_t) * p.local);
    ConfigureBody(bp, true);
    TeleportBody(bp, bp.pose_position, bp.pose_rotation);
}

void BulletWorld::AddCollider(Collider* c) {
    if (c->_proxy || !c->gameObject() || c->gameObject()->isTemplate()) return;
    FinishBatches();
    _query_dirty = true;
    auto owned = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *owned;
    p.collider = c;
    p.serial = _next_serial++;
    p.layer = c->gameObject()->layer();
    p.trigger = c->isTrigger();
    Rigidbody* rb = c->gameObject()->GetComponentInParent<Rigidbody>();
    p.body = rb ? rb->_proxy : nullptr;
    BuildShape(p);
    p.version = c->transform()->version();
    c->_proxy = &p;
    _colliders.push_back(std::move(owned));
    if (p.body) {
        p.body->colliders.push_back(&p);
        if (!p.trigger && !p.body->shape_owner) {
            AttachToBody(p, *p.body);
            return;
        }
        if (!p.trigger)
            Log::Warning("physics", "'{}' has a second solid collider on one body; it follows the body but adds no mass",
                         c->gameObject()->name());
    }
    InsertObject(p);
}

void BulletWorld::RemoveCollider(Collider* c, bool notify) {
    ColliderProxy* p = Find(c);
    if (!p) return;
    FinishBatches();
    _query_dirty = true;
    ++_removals;
    // Pairs that touched in the last step end now: the other side hears the exit.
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
    if (p->is_body_shape) {
        BodyProxy& bp = *p->body;
        bp.shape_owner = nullptr;
        bp.offset = btTransform::getIdentity();
        ConfigureBody(bp, true);
        TeleportBody(bp, bp.pose_position, bp.pose_rotation);
    } else if (p->own_object) {
        _world->removeCollisionObject(p->own_object.get());
    }
    if (p->body) std::erase(p->body->colliders, p);
    c->_proxy = nullptr;
    std::erase_if(_colliders, [p](const auto& o) { return o.get() == p; });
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

void BulletWorld::RefreshCollider(Collider* c) {
    ColliderProxy* p = Find(c);
    if (!p) return;
    FinishBatches();
    if (p->trigger != c->isTrigger()) {
        // A different kind of pair: end the old contacts and start over.
        RemoveCollider(c, true);
        AddCollider(c);
        return;
    }
    if (p->is_body_shape) {
        BodyProxy& bp = *p->body;
        BuildShape(*p);
        AttachToBody(*p, bp);
    } else {
        _world->removeCollisionObject(p->own_object.get());
        BuildShape(*p);
        p->own_object->setCollisionShape(p->shape.get());
        _world->addCollisionObject(p->own_object.get());
        PlaceOwnObject(*p);
    }
    p->version = c->transform()->version();
}

void BulletWorld::ConfigureBody(BodyProxy& bp, bool reinsert) {
    Rigidbody& rb = *bp.rb;
    btRigidBody& body = *bp.body;
    if (reinsert && body.isInWorld()) _world->removeRigidBody(&body);
    btCollisionShape* shape = bp.shape_owner ? bp.shape_owner->shape.get() : &bp.empty_shape;
    if (reinsert) body.setCollisionShape(shape);
    bp.kinematic = rb._is_kinematic;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (bp.kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(rb._mass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        if (bp.shape_owner) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setFlags(rb._use_gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    body.setDamping(BulletDamping(rb._drag, _last_dt), BulletDamping(rb._angular_drag, _last_dt));
    body.setLinearFactor(LinearFactor(rb._constraints));
    body.setAngularFactor(AngularFactor(rb._constraints));
    if (reinsert) _world->addRigidBody(&body);
    body.setGravity(rb._use_gravity && !bp.kinematic ? _world->getGravity() : btVector3(0, 0, 0));
    body.setUserPointer(bp.shape_owner);
}

void BulletWorld::AddBody(Rigidbody* rb) {
    if (rb->_proxy || !rb->gameObject() || rb->gameObject()->isTemplate()) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& bp = *owned;
    bp.rb = rb;
    bp.serial = _next_serial++;
    const Transform* t = rb->transform();
    bp.pose_position = t->position();
    bp.pose_rotation = t->rotation();
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb->_mass, 1e-6f), nullptr, &bp.empty_shape);
    info.m_friction = 0.6f;
    bp.body = std::make_unique<btRigidBody>(info);
    // Slow enough that a walking body never dozes off; anything the game does to a body wakes it.
    bp.body->setSleepingThresholds(0.2f, 0.2f);
    rb->_proxy = &bp;
    _bodies.push_back(std::move(owned));
    ConfigureBody(bp, true);
    TeleportBody(bp, bp.pose_position, bp.pose_rotation);
    if (!bp.kinematic) {
        bp.body->setLinearVelocity(ToBt(rb->_velocity));
        bp.body->setAngularVelocity(ToBt(rb->_angular_velocity));
    }
    // Colliders already in the world that belong to this body from now on.
    std::vector<Collider*> below;
    rb->gameObject()->GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        if (c->_proxy && c->gameObject()->GetComponentInParent<Rigidbody>() == rb) {
            RemoveCollider(c, true);
            AddCollider(c);
        }
    }
}

void BulletWorld::RemoveBody(Rigidbody* rb, bool notify) {
    BodyProxy* bp = rb->_proxy;
    if (!bp) return;
    std::vector<Collider*> attached;
    for (ColliderProxy* p : bp->colliders) attached.push_back(p->collider);
    for (Collider* c : attached) RemoveCollider(c, notify);
    rb->_velocity = FromBt(bp->body->getLinearVelocity());
    rb->_angular_velocity = FromBt(bp->body->getAngularVelocity());
    if (bp->body->isInWorld()) _world->removeRigidBody(bp->body.get());
    rb->_proxy = nullptr;
    std::erase_if(_bodies, [bp](const auto& o) { return o.get() == bp; });
    // Colliders that stay enabled carry on as static ones (or under a body further up).
    if (notify)
        for (Collider* c : attached)
            if (c->isActiveAndEnabled() && !c->isDestroying()) AddCollider(c);
}

void BulletWorld::RefreshBody(BodyProxy& bp) {
    const bool reinsert = bp.kinematic != bp.rb->_is_kinematic;
    ConfigureBody(bp, reinsert);
    bp.body->activate(true);
}

void BulletWorld::TeleportBody(BodyProxy& bp, Vector3 position, Quaternion rotation) {
    _query_dirty = true;
    bp.pose_position = position;
    bp.pose_rotation = rotation;
    const btTransform world = btTransform(ToBt(rotation), ToBt(position)) * bp.offset;
    bp.body->setWorldTransform(world);
    bp.body->setInterpolationWorldTransform(world);
    bp.body->activate(true);
    if (bp.body->isInWorld()) _world->updateSingleAabb(bp.body.get());
    bp.version = bp.rb->transform()->version();
}

void BulletWorld::SetGravity(const btVector3& g) {
    _world->setGravity(g);
    for (const auto& bp : _bodies) {
        ConfigureBody(*bp, false);
        bp->body->activate(true);
    }
}

// ---- layers ----

void BulletWorld::RefilterProxy(btCollisionObject* object) {
    _query_dirty = true;  // a layer changed
    btBroadphaseProxy* handle = object->getBroadphaseHandle();
    if (!handle) return;
    _world->getPairCache()->removeOverlappingPairsContainingProxy(handle, _dispatcher.get());
    const btVector3 lo = handle->m_aabbMin, hi = handle->m_aabbMax;
    auto overlaps = [&](const btDbvtVolume& v) { return TestAabbAgainstAabb2(lo, hi, v.Mins(), v.Maxs()); };
    auto pair = [&](const btDbvtNode* leaf) {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        if (other != handle && TestAabbAgainstAabb2(lo, hi, other->m_aabbMin, other->m_aabbMax))
            _world->getPairCache()->addOverlappingPair(handle, other);
    };
    for (const btDbvt& tree : _broadphase->m_sets) WalkTree(tree.m_root, overlaps, pair);
}

void BulletWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("physics", "IgnoreLayerCollision({}, {}): layers run from 0 to 31", a, b);
        return;
    }
    if (IgnoresLayers(a, b) == ignore) return;
    if (ignore) {
        _ignore[a] |= 1u << b;
        _ignore[b] |= 1u << a;
        struct Drop : btOverlapCallback {
            const Filter* filter;
            bool processOverlap(btBroadphasePair& pair) override {
                return !filter->needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
            }
        } drop;
        drop.filter = &_filter;
        _world->getPairCache()->processAllOverlappingPairs(&drop, _dispatcher.get());
    } else {
        _ignore[a] &= ~(1u << b);
        _ignore[b] &= ~(1u << a);
        RepairLayers(a, b);
    }
}

void BulletWorld::RepairLayers(int a, int b) {
    // Pairs already overlapping are not found again until something moves; look for them now.
    for (const auto& p : _colliders)
        if (p->layer == a || p->layer == b)
            if (btCollisionObject* o = p->object()) RefilterProxy(o);
}

// ---- step ----

void BulletWorld::SyncTransforms() {
    FinishBatches();
    for (const auto& owned : _bodies) {
        BodyProxy& bp = *owned;
        Transform* t = bp.rb->transform();
        if (ColliderProxy* shape = bp.shape_owner) {
            const int layer = shape->collider->gameObject()->layer();
            if (layer != shape->layer) {
                shape->layer = layer;
                RefilterProxy(bp.body.get());
            }
        }
        if (t->version() != bp.version) {
            if (ColliderProxy* shape = bp.shape_owner; shape && shape->collider->transform()->lossyScale() != shape->scale) {
                RefreshCollider(shape->collider);
            }
            TeleportBody(bp, t->position(), t->rotation());
        }
        if (bp.move_position || bp.move_rotation) {
            const Vector3 p = bp.move_position ? bp.target_position : bp.pose_position;
            const Quaternion q = bp.move_rotation ? bp.target_rotation : bp.pose_rotation;
            if (bp.kinematic) {
                // The body sweeps from where it was, so it pushes what lies in its way.
                bp.body->setWorldTransform(btTransform(ToBt(q), ToBt(p)) * bp.offset);
                _world->updateSingleAabb(bp.body.get());
                _query_dirty = true;
                bp.pose_position = p;
                bp.pose_rotation = q;
            } else {
                const btVector3 v = bp.body->getLinearVelocity(), w = bp.body->getAngularVelocity();
                TeleportBody(bp, p, q);
                bp.body->setLinearVelocity(v);
                bp.body->setAngularVelocity(w);
            }
        }
    }
    for (const auto& owned : _colliders) {
        ColliderProxy& p = *owned;
        if (p.is_body_shape) continue;
        const Transform* t = p.collider->transform();
        const int layer = p.collider->gameObject()->layer();
        if (layer != p.layer) {
            p.layer = layer;
            RefilterProxy(p.own_object.get());
        }
        const uint64_t v = t->version();
        if (v == p.version) continue;
        p.version = v;
        if (t->lossyScale() != p.scale) RefreshCollider(p.collider);
        else PlaceOwnObject(p);
    }
}

void BulletWorld::WriteBack() {
    for (const auto& owned : _bodies) {
        BodyProxy& bp = *owned;
        Transform* t = bp.rb->transform();
        const bool moved = bp.move_position || bp.move_rotation;
        bp.move_position = bp.move_rotation = false;
        if (bp.kinematic) {
            if (moved) t->SetPositionAndRotation(bp.pose_position, bp.pose_rotation);
        } else if (bp.body->isActive()) {
            const btTransform pose = bp.body->getWorldTransform() * bp.offset.inverse();
            const Vector3 p = FromBt(pose.getOrigin());
            const Quaternion q = FromBt(pose.getRotation());
            if (p != bp.pose_position || q != bp.pose_rotation || t->version() != bp.version) {
                bp.pose_position = p;
                bp.pose_rotation = q;
                t->SetPositionAndRotation(p, q);
            }
        }
        bp.version = t->version();
    }
    // Colliders that ride on a moved body follow it before anyone queries.
    for (const auto& owned : _colliders) {
        ColliderProxy& p = *owned;
        if (p.is_body_shape || !p.body) continue;
        const uint64_t v = p.collider->transform()->version();
        if (v == p.version) continue;
        p.version = v;
        PlaceOwnObject(p);
    }
}

void BulletWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    if (dt != _last_dt) {
        _last_dt = dt;
        for (const auto& bp : _bodies) ConfigureBody(*bp, false);
    }
    SyncTransforms();
    auto& world = static_cast<SteppedWorld&>(*_world);
    world.skip_aabbs = true;
    world.stepSimulation(dt, 0, dt);
    world.skip_aabbs = false;
    world.updateAabbs();
    _query_dirty = true;
    WriteBack();
    FindTouchingPairs();
    DeliverMessages();
}

// ---- messages ----

void BulletWorld::FindTouchingPairs() {
    _current.clear();
    _contacts.clear();
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        ColliderProxy* p0 = ProxyOf(m->getBody0());
        ColliderProxy* p1 = ProxyOf(m->getBody1());
        if (!p0 || !p1 || !ShouldPair(*p0, *p1)) continue;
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
        if (count == 0) continue;
        ColliderProxy* a = swap ? p1 : p0;
        ColliderProxy* b = swap ? p0 : p1;
        _current.push_back({PairKey(*a, *b), a, b, first, count, a->trigger || b->trigger});
    }
    std::sort(_current.begin(), _current.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
}

void BulletWorld::DeliverMessages() {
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
            if (live()) SendCollision(e.kind, b, a, e.first, e.count, false);
        }
    }
}

void BulletWorld::SendCollision(eEvent kind, Collider* self, Collider* other, int first, int count, bool self_is_a) {
    if (_depth >= static_cast<int>(_scratch.size())) _scratch.push_back(std::make_unique<Collision>());
    Collision& col = *_scratch[static_cast<size_t>(_depth)];
    ++_depth;
    col.collider = other;
    col.rigidbody = other->attachedRigidbody();
    col.gameObject = other->gameObject();
    col.transform = other->transform();
    const Rigidbody* mine = self->attachedRigidbody();
    col.relativeVelocity = (mine ? mine->velocity() : Vector3::zero()) - (col.rigidbody ? col.rigidbody->velocity() : Vector3::zero());
    col.contacts.clear();
    for (int k = first; k < first + count; ++k) {
        const Contact& c = _contacts[static_cast<size_t>(k)];
        const btVector3 n = self_is_a ? c.normal_on_b : -c.normal_on_b;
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

void BulletWorld::SendTrigger(eEvent kind, Collider* self, Collider* other) {
    ForEachReceiverOf(self, [&](Component* r) {
        switch (kind) {
            case eEvent::Enter: r->OnTriggerEnter(other); break;
            case eEvent::Stay: r->OnTriggerStay(other); break;
            case eEvent::Exit: r->OnTriggerExit(other); break;
        }
    });
}

// ---- queries ----

void BulletWorld::BuildQueryTree(QueryItem* begin, QueryItem* end) {
    const int index = static_cast<int>(_query_nodes.size());
    _query_nodes.push_back({});
    float lo[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    float hi[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    float clo[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
    float chi[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
    uint32_t layers = 0, solid = 0;
    for (const QueryItem* it = begin; it != end; ++it) {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], it->min[i]);
            hi[i] = std::max(hi[i], it->max[i]);
            clo[i] = std::min(clo[i], it->centre[i]);
            chi[i] = std::max(chi[i], it->centre[i]);
        }
        const QueryLeaf& l = _query_leaves[static_cast<size_t>(it->leaf)];
        layers |= 1u << (l.layer & 31);
        if (!l.trigger) solid |= 1u << (l.layer & 31);
    }
    int leaf = -1;
    if (end - begin == 1) {
        leaf = begin->leaf;
    } else {
        QueryItem* mid = nullptr;
        if (begin->layer != (end - 1)->layer) {
            // Items come sorted by layer: split at the layer boundary nearest the middle, so a
            // masked query drops whole layers near the root.
            QueryItem* half = begin + (end - begin) / 2;
            QueryItem* up = std::upper_bound(begin, end, half->layer, [](int l, const QueryItem& x) { return l < x.layer; });
            QueryItem* down = std::lower_bound(begin, end, half->layer, [](const QueryItem& x, int l) { return x.layer < l; });
            mid = (up != end && (up - half <= half - down || down == begin)) ? up : down;
        } else {
            // One layer: the binned surface-area split along the widest spread of centres.
            int axis = 0;
            for (int i = 1; i < 3; ++i)
                if (chi[i] - clo[i] > chi[axis] - clo[axis]) axis = i;
            const float extent = chi[axis] - clo[axis];
            if (extent > 1e-6f) {
                constexpr int kBins = 12;
                struct Bin {
                    float lo[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
                    float hi[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
                    int count = 0;
                    void Add(const float* a, const float* b) {
                        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], a[i]), hi[i] = std::max(hi[i], b[i]);
                    }
                    float Area() const {
                        if (count == 0) return 0.0f;
                        const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
                        return x * y + y * z + z * x;
                    }
                };
                const float scale = kBins / extent;
                auto bin_of = [&](const QueryItem& x) {
                    return std::min(kBins - 1, static_cast<int>((x.centre[axis] - clo[axis]) * scale));
                };
                Bin bins[kBins];
                for (const QueryItem* it = begin; it != end; ++it) {
                    Bin& bin = bins[bin_of(*it)];
                    bin.Add(it->min, it->max);
                    ++bin.count;
                }
                // Cost of splitting after bin k: each side's area times its count.
                float right_cost[kBins] = {};
                Bin acc;
                for (int k = kBins - 1; k > 0; --k) {
                    acc.Add(bins[k].lo, bins[k].hi);
                    acc.count += bins[k].count;
                    right_cost[k - 1] = acc.Area() * static_cast<float>(acc.count);
                }
                acc = Bin{};
                int best = -1;
                float best_cost = BT_LARGE_FLOAT;
                for (int k = 0; k + 1 < kBins; ++k) {
                    acc.Add(bins[k].lo, bins[k].hi);
                    acc.count += bins[k].count;
                    const float cost = acc.Area() * static_cast<float>(acc.count) + right_cost[k];
                    if (acc.count > 0 && acc.count < end - begin && cost < best_cost) {
                        best_cost = cost;
                        best = k;
                    }
                }
                if (best >= 0) mid = std::partition(begin, end, [&](const QueryItem& x) { return bin_of(x) <= best; });
            }
            if (!mid) {
                // Centres together: halve by order.
                mid = begin + (end - begin) / 2;
                std::nth_element(begin, mid, end, [&](const QueryItem& x, const QueryItem& y) {
                    return x.centre[axis] != y.centre[axis] ? x.centre[axis] < y.centre[axis] : x.leaf < y.leaf;
                });
            }
        }
        BuildQueryTree(begin, mid);
        BuildQueryTree(mid, end);
    }
    QueryNode& n = _query_nodes[static_cast<size_t>(index)];
    for (int i = 0; i < 3; ++i) {
        n.min[i] = lo[i];
        n.max[i] = hi[i];
    }
    n.escape = static_cast<int>(_query_nodes.size());
    n.leaf = leaf;
    n.layers = layers;
    n.solid_layers = solid;
}

void BulletWorld::TrackBatch(JobHandle batch) {
    std::erase_if(_batches, [](const JobHandle& h) { return h.IsCompleted(); });
    _batches.push_back(batch);
}

void BulletWorld::FinishBatches() {
    for (JobHandle& h : _batches) h.Complete();
    _batches.clear();
}

void BulletWorld::PrepareQueries() {
    if (!_query_dirty) return;
    FinishBatches();
    _query_dirty = false;
    _query_nodes.clear();
    _query_leaves.clear();
    _query_items.clear();
    for (const auto& owned : _colliders) {
        const ColliderProxy& p = *owned;
        const btCollisionObject* object = p.object();
        const btBroadphaseProxy* handle = object ? object->getBroadphaseHandle() : nullptr;
        if (!handle) continue;
        QueryItem item;
        for (int i = 0; i < 3; ++i) {
            item.min[i] = handle->m_aabbMin[i];
            item.max[i] = handle->m_aabbMax[i];
            item.centre[i] = 0.5f * (item.min[i] + item.max[i]);
        }
        item.leaf = static_cast<int>(_query_leaves.size());
        item.layer = p.layer;
        _query_items.push_back(item);
        _query_leaves.push_back({&p, object->getWorldTransform(), p.serial, p.layer, p.trigger});
    }
    std::stable_sort(_query_items.begin(), _query_items.end(),
                     [](const QueryItem& x, const QueryItem& y) { return x.layer < y.layer; });
    if (!_query_items.empty()) BuildQueryTree(_query_items.data(), _query_items.data() + _query_items.size());
}

template <class Test, class Leaf>
void BulletWorld::WalkQueryTree(int mask, bool triggers, Test&& test, Leaf&& leaf) const {
    HD_ASSERT(!_query_dirty);
    const QueryNode* nodes = _query_nodes.data();
    const int count = static_cast<int>(_query_nodes.size());
    const uint32_t wanted = static_cast<uint32_t>(mask);
    for (int i = 0; i < count;) {
        const QueryNode& n = nodes[i];
        if (!((triggers ? n.layers : n.solid_layers) & wanted) || !test(n)) {
            i = n.escape;
            continue;
        }
        if (n.leaf >= 0) leaf(_query_leaves[static_cast<size_t>(n.leaf)]);
        ++i;
    }
}

bool BulletWorld::Raycast(const btVector3& from, const btVector3& dir, float max_distance, int mask, bool triggers,
                          RaycastHit* hit) const {
    if (!(max_distance > 0.0f)) return false;
    const Ray ray(from, dir);
    float best_t = max_distance;
    const QueryLeaf* best = nullptr;
    btVector3 best_n(0, 0, 0);
    auto test = [&](const QueryNode& n) { return ray.HitsBox(n.min, n.max, best_t); };
    auto leaf = [&](const QueryLeaf& l) {
        if (!((mask >> l.layer) & 1) || (l.trigger && !triggers)) return;
        float t;
        btVector3 n;
        if (!RayCollider(*l.proxy, l.frame, ray, best_t, t, n)) return;
        if (best && (t > best_t || (t == best_t && l.serial > best->serial))) return;
        best = &l;
        best_t = t;
        best_n = n;
    };
    WalkQueryTree(mask, triggers, test, leaf);
    if (!best) return false;
    if (hit) {
        hit->point = FromBt(from + dir * best_t);
        hit->normal = FromBt(best_n);
        hit->distance = best_t;
        hit->collider = best->proxy->collider;
        hit->layer = best->layer;
    }
    return true;
}

void BulletWorld::RaycastAll(const btVector3& from, const btVector3& dir, float max_distance, int mask, bool triggers,
                             std::vector<RaycastHit>& out) const {
    out.clear();
    if (!(max_distance > 0.0f)) return;
    const Ray ray(from, dir);
    std::vector<std::pair<RaycastHit, uint32_t>> hits;
    auto test = [&](const QueryNode& n) { return ray.HitsBox(n.min, n.max, max_distance); };
    auto leaf = [&](const QueryLeaf& l) {
        if (!((mask >> l.layer) & 1) || (l.trigger && !triggers)) return;
        float t;
        btVector3 n;
        if (!RayCollider(*l.proxy, l.frame, ray, max_distance, t, n)) return;
        hits.push_back({RaycastHit{FromBt(from + dir * t), FromBt(n), t, l.proxy->collider, l.layer}, l.serial});
    };
    WalkQueryTree(mask, triggers, test, leaf);
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        return x.first.distance != y.first.distance ? x.first.distance < y.first.distance : x.second < y.second;
    });
    for (const auto& h : hits) out.push_back(h.first);
}

void BulletWorld::OverlapSphere(const btVector3& center, float radius, int mask, bool triggers,
                                std::vector<Collider*>& out) const {
    out.clear();
    if (!(radius >= 0.0f)) return;
    std::vector<const QueryLeaf*> found;
    auto test = [&](const QueryNode& n) {
        for (int i = 0; i < 3; ++i)
            if (center[i] + radius < n.min[i] || center[i] - radius > n.max[i]) return false;
        return true;
    };
    auto leaf = [&](const QueryLeaf& l) {
        if (!((mask >> l.layer) & 1) || (l.trigger && !triggers)) return;
        if (SphereOverlapsCollider(*l.proxy, l.frame, center, radius)) found.push_back(&l);
    };
    WalkQueryTree(mask, triggers, test, leaf);
    std::sort(found.begin(), found.end(), [](const auto* x, const auto* y) { return x->serial < y->serial; });
    for (const QueryLeaf* l : found) out.push_back(l->proxy->collider);
}

}  // namespace hd
