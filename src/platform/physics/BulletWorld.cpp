/*
 * Runs rigid body physics on Bullet and keeps it in step with the game's transforms. Components
 * enter and leave through the add and remove calls, which create proxies linking a component to
 * its Bullet object. Step carries transform changes into Bullet, simulates once, writes the
 * resulting poses back and then delivers contact messages. Rays and sphere overlaps go through a
 * separate query tree, fed from Bullet's bounds and marked for refit or rebuild whenever colliders
 * move or change. PrepareQueries has to bring that tree up to date before a const query runs, and
 * tracked jobs are completed before the tree changes.
 */
#include "platform/physics/BulletWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"

namespace hd {
namespace {

// Set by the constructor and cleared by the destructor; the constructor asserts that no other
// world is alive.
BulletWorld* g_world = nullptr;

// BuildShape compares box sizes with this to decide when a box is too thin for the margin Bullet
// gives it.
constexpr float kDefaultMargin = 0.04f;

// Bullet refreshes every active AABB at the start of a step; we already did it right after the
// previous one (so queries between steps see the bodies where they are), and sync refreshes what
// it teleports, so the step skips that pass.
class SteppedWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Raised by Step only around stepSimulation. Step lowers it again before its own refresh,
    // which would otherwise do nothing.
    bool skip_aabbs = false;
    void updateAabbs() override {
        if (!skip_aabbs) btDiscreteDynamicsWorld::updateAabbs();
    }
    // The library predicts every body's motion here for continuous collision; with no body
    // asking for it, all that pass leaves behind is the reset hit fractions.
    void createPredictiveContacts(btScalar dt) override {
        // One body with a motion threshold is enough to hand the whole pass to the library, for
        // all bodies.
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
                btDiscreteDynamicsWorld::createPredictiveContacts(dt);
                return;
            }
        // Predictive contacts from an earlier step would otherwise linger once the last body stops
        // asking for them.
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
    }
};

// Carries no scale: Bullet poses are rigid, so BuildShape puts the scale into the shape's
// dimensions and centre instead.
btTransform PoseOf(const Transform* t) {
    return btTransform(ToBt(t->rotation()), ToBt(t->position()));
}

// Gives null for a rigid body without a solid collider, since ConfigureBody stores the shape
// owner, which may be null, as the user pointer.
ColliderProxy* ProxyOf(const btCollisionObject* o) {
    return o ? static_cast<ColliderProxy*>(o->getUserPointer()) : nullptr;
}
ColliderProxy* ProxyOf(const btBroadphaseProxy* p) {
    return p ? ProxyOf(static_cast<const btCollisionObject*>(p->m_clientObject)) : nullptr;
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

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
        // Rejecting an inner node drops its whole subtree, so the test must accept any box that
        // could contain an accepted leaf.
        if (!test(node->volume)) continue;
        if (node->isinternal()) {
            if (depth + 2 > capacity) {
                spill.assign(stack, stack + depth);
                spill.resize(static_cast<size_t>(capacity) * 2);
                stack = spill.data();
                capacity = static_cast<int>(spill.size());
            }
            // The second child goes on first, so the first child is popped and visited next.
            stack[depth++] = node->childs[1];
            stack[depth++] = node->childs[0];
        } else {
            leaf(node);
        }
    }
}

// Bullet damps by (1 - d)^dt per step; this d makes one step scale the velocity by 1 - drag * dt.
float BulletDamping(float drag, float dt) {
    // With drag 2 and dt 0.02, keep is 0.96 and d is 1 - 0.96^50, about 0.87; Bullet's (1 -
    // d)^0.02 then gives 0.96 back. Once drag * dt reaches 1, keep is 0 and a single step stops
    // the body. The early return also keeps a zero dt out of the division.
    if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
    const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

// Bullet multiplies velocity changes by this per world axis, so freezing only Y gives (1, 0, 1)
// and the body still slides sideways.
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

}  // namespace

// The collider that shapes a body has no object of its own: the rigid body stands for it. The
// others own a separate collision object, which is null until InsertObject has run.
btCollisionObject* ColliderProxy::object() const {
    return is_body_shape ? static_cast<btCollisionObject*>(body->body.get()) : own_object.get();
}

// Bullet asks this before it stores an overlapping pair. A body without a solid collider has no
// proxy behind its user pointer, so it pairs with nothing.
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
    // The dispatcher looks up an algorithm by the ordered pair of shape types, so both orders need
    // an entry. It keeps a pointer to _capsule_box, which must therefore outlive its use.
    _dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &_capsule_box);
    _dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &_capsule_box);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world =
        std::make_unique<SteppedWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(), _config.get());
    _world->setGravity(btVector3(0, -9.81f, 0));
    // Only active objects get their bounds refreshed in bulk. Code that moves a sleeping or static
    // object has to call updateSingleAabb itself, as PlaceOwnObject and TeleportBody do.
    _world->setForceUpdateAllAabbs(false);
    // Six solver passes, as common engines default to: the crowd stands as well as with ten.
    _world->getSolverInfo().m_numIterations = 6;
    _filter.world = this;
    _world->getPairCache()->setOverlapFilterCallback(&_filter);
}

// Each removal takes its entry out of the list, which ends the loops. Passing false for notify
// also keeps RemoveBody from adding the colliders back as static ones.
BulletWorld::~BulletWorld() {
    // Components normally leave first; whatever is left is dropped without messages.
    while (!_joints.empty()) RemoveJoint(_joints.back()->joint);
    while (!_bodies.empty()) RemoveBody(_bodies.back()->rb, false);
    while (!_colliders.empty()) RemoveCollider(_colliders.back()->collider, false);
    // The Bullet world holds raw pointers to the dispatcher, broadphase and solver, so it has to
    // go while they still exist.
    _world.reset();
    g_world = nullptr;
}

BulletWorld* BulletWorld::current() {
    return g_world;
}

// Decides which colliders may touch at all; the order of the tests matters. Two colliders without
// a body are refused before triggers are considered, so a trigger without a body doesn't notice
// static colliders. After that a trigger pairs with anything, kinematic bodies included, while a
// solid pair needs a dynamic body's own shape on at least one side: kinematic against static gives
// false.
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
    // Fills both the Bullet shape and p.exact, the plain dimensions used by the queries, from the
    // same scaled numbers so that contacts and queries agree.
    const ColliderShape s = p.collider->shape();
    const Vector3 scale = p.collider->transform()->lossyScale();
    const Vector3 a = Abs(scale);
    p.scale = scale;
    p.exact.kind = s.kind;
    // The centre takes the signed scale while sizes take its absolute value. With a scale of -2 on
    // x, a centre at 0.5 moves to -1 and a size of 1 gives a half extent of 1.
    p.local = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(s.center, scale)));
    switch (s.kind) {
        case ColliderShape::eKind::Box: {
            p.exact.half_extents = ToBt(Vector3::Scale(Abs(s.size), a) * 0.5f);
            auto box = std::make_unique<btBoxShape>(p.exact.half_extents);
            // A thin box gets a margin of half its smallest half extent: 0.05 is below 0.08, so
            // the margin becomes 0.025. A flat box still keeps a margin of 1e-4.
            const float smallest =
                std::min({p.exact.half_extents.x(), p.exact.half_extents.y(), p.exact.half_extents.z()});
            if (smallest < 2.0f * kDefaultMargin) box->setMargin(std::max(smallest * 0.5f, 1e-4f));
            p.shape = std::move(box);
            break;
        }
        case ColliderShape::eKind::Sphere: {
            // A sphere can't be stretched, so the largest axis scale wins: radius 0.5 under scale
            // (1, 2, 3) becomes 1.5. The floor keeps a zero radius from making a degenerate shape.
            p.exact.radius = std::max(std::fabs(s.radius) * std::max({a.x, a.y, a.z}), 1e-4f);
            p.shape = std::make_unique<btSphereShape>(p.exact.radius);
            break;
        }
        case ColliderShape::eKind::Capsule: {
            p.exact.axis = s.direction;
            // u and v are the two axes across the capsule; for axis 1 they are 2 and 0. The radius
            // follows the larger scale of those two, the height the scale along the axis.
            const int u = (p.exact.axis + 1) % 3, v = (p.exact.axis + 2) % 3;
            p.exact.radius = std::max(std::fabs(s.radius) * std::max(a[u], a[v]), 1e-4f);
            // The collider's height includes both caps, while Bullet wants only the distance
            // between the cap centres. Height 2 and radius 0.5 leave a half segment of 0.5, passed
            // on as 1. A height below the diameter gives 0, which is a sphere.
            p.exact.half_segment =
                std::max(0.0f, std::fabs(s.height) * a[p.exact.axis] * 0.5f - p.exact.radius);
            if (p.exact.axis == 0)
                p.shape = std::make_unique<btCapsuleShapeX>(p.exact.radius, 2.0f * p.exact.half_segment);
            else if (p.exact.axis == 2)
                p.shape = std::make_unique<btCapsuleShapeZ>(p.exact.radius, 2.0f * p.exact.half_segment);
            else
                p.shape = std::make_unique<btCapsuleShape>(p.exact.radius, 2.0f * p.exact.half_segment);
            break;
        }
    }
    p.shape->setUserPointer(&p);
}

// Jumps a collider's own object to its transform. The bounds are updated here because the step
// leaves sleeping static objects alone, and the query tree reads its boxes from those bounds.
void BulletWorld::PlaceOwnObject(ColliderProxy& p) {
    _query_refit = true;
    const btTransform world = PoseOf(p.collider->transform()) * p.local;
    p.own_object->setWorldTransform(world);
    p.own_object->setInterpolationWorldTransform(world);
    _world->updateSingleAabb(p.own_object.get());
}

void BulletWorld::InsertObject(ColliderProxy& p) {
    p.own_object = std::make_unique<btCollisionObject>();
    p.own_object->setCollisionShape(p.shape.get());
    int flags = 0;
    // Contacts are still found and can be reported, but the solver applies no push for them.
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (p.body) {
        // Follows its body's object as it moves; never pushed itself.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        p.own_object->setActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    p.own_object->setCollisionFlags(flags);
    // Has to be in place before the object is added: adding it can already ask the filter about
    // pairs, and the filter refuses an object whose user pointer is null.
    p.own_object->setUserPointer(&p);
    const btTransform world = PoseOf(p.collider->transform()) * p.local;
    p.own_object->setWorldTransform(world);
    p.own_object->setInterpolationWorldTransform(world);
    _world->addCollisionObject(p.own_object.get());
    // As the library does for its static bodies: asleep, so the step neither refreshes its bounds
    // nor moves it back into the broadphase's tree of moving proxies.
    if (!p.body) p.own_object->setActivationState(ISLAND_SLEEPING);
}

// Makes a collider the one shape of its body. Bullet puts a body's centre of mass at the origin of
// its shape, so the body is simulated at the shape's centre and bp.offset records the way there
// from the game object.
void BulletWorld::AttachToBody(ColliderProxy& p, BodyProxy& bp) {
    p.is_body_shape = true;
    bp.shape_owner = &p;
    DropJointsOf(bp);  // their frames sit on the body's old centre
    const Transform* body_t = bp.rb->transform();
    const Transform* own_t = p.collider->transform();
    // A collider on a child object adds the child's pose relative to the body. With no rotation, a
    // child 1 above the body and a local centre 0.5 above the child give an offset of 1.5 upwards.
    bp.offset = own_t == body_t ? p.local : PoseOf(body_t).inverse() * (PoseOf(own_t) * p.local);
    ConfigureBody(bp, true);
    PlaceReshapedBody(bp);
}

void BulletWorld::PlaceReshapedBody(BodyProxy& bp) {
    // Code may have moved the object since the last step; the next sync would have teleported
    // the body there, and the teleport below marks it in sync.
    const Transform* t = bp.rb->transform();
    if (t->version() != bp.version)
        TeleportBody(bp, t->position(), t->rotation());
    else
        TeleportBody(bp, bp.pose_position, bp.pose_rotation);
}

void BulletWorld::AddCollider(Collider* c) {
    // Adding a collider twice, or one that belongs to a template, does nothing.
    if (c->_proxy || !c->gameObject() || c->gameObject()->isTemplate()) return;
    FinishBatches();
    _query_rebuild = true;
    auto owned = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *owned;
    p.collider = c;
    // Serials grow in the order of adding and settle ties and ordering in the queries. A collider
    // that is removed and added again gets a new one.
    p.serial = _next_serial++;
    p.layer = c->gameObject()->layer();
    p.trigger = c->isTrigger();
    Rigidbody* rb = c->gameObject()->GetComponentInParent<Rigidbody>();
    // A Rigidbody that isn't in the world yet has no proxy, so the collider starts out static.
    // AddBody later removes it and adds it again under the body.
    p.body = rb ? rb->_proxy : nullptr;
    BuildShape(p);
    p.version = c->transform()->version();
    c->_proxy = &p;
    _colliders.push_back(std::move(owned));
    if (p.body) {
        p.body->colliders.push_back(&p);
        // The first solid collider becomes the body's shape and needs no object of its own, hence
        // the return before InsertObject. Triggers don't qualify, so a body with only triggers
        // keeps the empty shape.
        if (!p.trigger && !p.body->shape_owner) {
            AttachToBody(p, *p.body);
            return;
        }
        if (!p.trigger)
            Log::Warning("physics",
                         "'{}' has a second solid collider on one body; it follows the body but adds no mass",
                         c->gameObject()->name());
    }
    InsertObject(p);
}

void BulletWorld::RemoveCollider(Collider* c, bool notify) {
    ColliderProxy* p = Find(c);
    if (!p) return;
    FinishBatches();
    // Must happen while the proxy is alive, since the query leaf points to it.
    DropQueryLeaf(*p);
    // Pairs that touched in the last step end now: the other side hears the exit.
    const std::vector<ContactMessages::Event> exits = _messages.DropPairsOf(p, notify);
    if (p->is_body_shape) {
        // The body stays in the world with its empty shape. It has to let go of the collider's
        // shape here, before the proxy that owns the shape is erased below.
        BodyProxy& bp = *p->body;
        bp.shape_owner = nullptr;
        bp.offset = btTransform::getIdentity();
        DropJointsOf(bp);
        ConfigureBody(bp, true);
        PlaceReshapedBody(bp);
    } else if (p->own_object) {
        _world->removeCollisionObject(p->own_object.get());
    }
    if (p->body) std::erase(p->body->colliders, p);
    c->_proxy = nullptr;
    std::erase_if(_colliders, [p](const auto& o) { return o.get() == p; });
    // Sent last, when the lists and the component no longer refer to the proxy, so a handler that
    // adds or removes colliders meets a consistent world. From here on p is gone and only c may be
    // used.
    _messages.SendExits(exits, c);
}

void BulletWorld::RefreshCollider(Collider* c) {
    ColliderProxy* p = Find(c);
    if (!p) return;
    FinishBatches();
    // Compares the proxy's stored flag with the component's current one. RemoveCollider frees p,
    // so this branch must return without touching it again.
    if (p->trigger != c->isTrigger()) {
        // A different kind of pair: end the old contacts and start over.
        RemoveCollider(c, true);
        AddCollider(c);
        return;
    }
    _query_rebuild = true;  // leaves carry the shape
    if (p->is_body_shape) {
        BodyProxy& bp = *p->body;
        BuildShape(*p);
        AttachToBody(*p, bp);
    } else {
        // Leaving and entering the world drops the pairs and cached contacts made with the old
        // shape, and takes the old shape off the object's books before BuildShape replaces it.
        _world->removeCollisionObject(p->own_object.get());
        BuildShape(*p);
        p->own_object->setCollisionShape(p->shape.get());
        _world->addCollisionObject(p->own_object.get());
        // The scaled centre may have changed with the shape, so the pose is worked out again as
        // well.
        PlaceOwnObject(*p);
    }
    p->version = c->transform()->version();
}

// Copies the component's settings into the Bullet body. With reinsert the body leaves the world
// and enters it again, which a new shape or a change of kinematic state needs, because Bullet
// sorts a body by its kind and bounds on entry. Without it the settings change in place and
// existing pairs survive.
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
        // A kinematic body is kept awake, so that its moves are seen in every step.
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Bullet reads a mass of zero as a static body, so a dynamic one is held just above it.
        const float mass = std::max(rb._mass, 1e-6f);
        btVector3 inertia(0, 0, 0);
        // Without a shape the inertia stays zero, which Bullet takes as no response to torque at
        // all.
        if (bp.shape_owner) shape->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        // Undoes the kinematic setting when a body turns dynamic; otherwise it could not fall
        // asleep again. The plain setter refuses to leave this state, so it is forced.
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    }
    // Comes after setMassProps, which marks a body of zero mass as static; writing the flags now
    // leaves a kinematic body only kinematic.
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setFlags(rb._use_gravity ? 0 : BT_DISABLE_WORLD_GRAVITY);
    // Depends on the step length, which is why Step configures every body again when dt changes.
    body.setDamping(BulletDamping(rb._drag, _last_dt), BulletDamping(rb._angular_drag, _last_dt));
    body.setFriction(rb._friction);
    body.setLinearFactor(LinearFactor(rb._constraints));
    body.setAngularFactor(AngularFactor(rb._constraints));
    if (reinsert) _world->addRigidBody(&body);
    // Bullet stores gravity as a force, using the current mass, so this must follow setMassProps.
    // It also has to be repeated here because a body that isn't reinserted gets nothing from
    // addRigidBody.
    body.setGravity(rb._use_gravity && !bp.kinematic ? _world->getGravity() : btVector3(0, 0, 0));
    body.setUserPointer(bp.shape_owner);
}

void BulletWorld::AddBody(Rigidbody* rb) {
    if (rb->_proxy || !rb->gameObject() || rb->gameObject()->isTemplate()) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& bp = *owned;
    bp.rb = rb;
    bp.serial = _next_serial++;
    // Slots of removed bodies form a linked list through _slot_next_free and are reused first.
    // Only when it is empty do the four slot arrays grow, together, so that one index fits them
    // all.
    if (_first_free_slot == BodyHandle::kNone) {
        bp.slot = static_cast<uint32_t>(_slot_bodies.size());
        _slot_bodies.push_back(&bp);
        _slot_generations.push_back(0);
        _slot_next_free.push_back(BodyHandle::kNone);
        _placements.emplace_back();
    } else {
        bp.slot = _first_free_slot;
        _first_free_slot = _slot_next_free[bp.slot];
        _slot_bodies[bp.slot] = &bp;
    }
    const Transform* t = rb->transform();
    bp.pose_position = t->position();
    bp.pose_rotation = t->rotation();
    SetPlacement(bp, bp.pose_position, bp.pose_rotation);
    // There is no motion state: poses go in through TeleportBody and SyncTransforms and come out
    // in WriteBack. ConfigureBody replaces the empty shape's starting values below.
    btRigidBody::btRigidBodyConstructionInfo info(std::max(rb->_mass, 1e-6f), nullptr, &bp.empty_shape);
    info.m_friction = rb->_friction;
    bp.body = std::make_unique<btRigidBody>(info);
    // Slow enough that a walking body never dozes off; anything the game does to a body wakes it.
    bp.body->setSleepingThresholds(0.2f, 0.2f);
    rb->_proxy = &bp;
    _bodies.push_back(std::move(owned));
    ConfigureBody(bp, true);
    // After ConfigureBody, because bounds are only updated for a body that is in the world.
    TeleportBody(bp, bp.pose_position, bp.pose_rotation);
    if (!bp.kinematic) {
        // RemoveBody saves these on the component, so a body that leaves and comes back carries on
        // at the speed it had.
        bp.body->setLinearVelocity(ToBt(rb->_velocity));
        bp.body->setAngularVelocity(ToBt(rb->_angular_velocity));
    }
    // Colliders already in the world that belong to this body from now on.
    std::vector<Collider*> below;
    rb->gameObject()->GetComponentsInChildren<Collider>(below);
    for (Collider* c : below) {
        // Only colliders whose nearest Rigidbody is this one change hands; those below a nested
        // Rigidbody stay with that one. Removing and adding gives each a proxy that knows its
        // body.
        if (c->_proxy && c->gameObject()->GetComponentInParent<Rigidbody>() == rb) {
            RemoveCollider(c, true);
            AddCollider(c);
        }
    }
}

void BulletWorld::RemoveBody(Rigidbody* rb, bool notify) {
    BodyProxy* bp = rb->_proxy;
    if (!bp) return;
    // Works on a copy, since RemoveCollider erases from bp->colliders while this loop runs.
    std::vector<Collider*> attached;
    for (ColliderProxy* p : bp->colliders) attached.push_back(p->collider);
    for (Collider* c : attached) RemoveCollider(c, notify);
    DropJointsOf(*bp);
    rb->_velocity = FromBt(bp->body->getLinearVelocity());
    rb->_angular_velocity = FromBt(bp->body->getAngularVelocity());
    if (bp->body->isInWorld()) _world->removeRigidBody(bp->body.get());
    // Cleared before the colliders return at the end, so AddCollider can't attach them to the
    // proxy that is about to be freed.
    rb->_proxy = nullptr;
    _slot_bodies[bp->slot] = nullptr;
    // Tells a new tenant of the slot from the old one. If slot 1 is freed at generation 0, the
    // next body placed there has generation 1, and a handle that remembers 0 no longer matches.
    ++_slot_generations[bp->slot];
    _slot_next_free[bp->slot] = _first_free_slot;
    _first_free_slot = bp->slot;
    std::erase_if(_bodies, [bp](const auto& o) { return o.get() == bp; });
    // Colliders that stay enabled carry on as static ones (or under a body further up).
    if (notify)
        for (Collider* c : attached)
            if (c->isActiveAndEnabled() && !c->isDestroying()) AddCollider(c);
}

void BulletWorld::RefreshBody(BodyProxy& bp) {
    // Compared before ConfigureBody overwrites bp.kinematic. Other settings, such as mass or drag,
    // don't need the body to leave the world.
    const bool reinsert = bp.kinematic != bp.rb->_is_kinematic;
    ConfigureBody(bp, reinsert);
    bp.body->activate(true);
}

// Puts the body where the game object's pose says, shifted by the offset: an object at height 1
// with an offset of 0.5 upwards gives a body at 1.5. Setting the interpolation pose too keeps
// Bullet from reading the jump as a velocity on a kinematic body. Recording the version at the end
// tells the next sync that there is nothing left to do.
void BulletWorld::TeleportBody(BodyProxy& bp, Vector3 position, Quaternion rotation) {
    _query_refit = true;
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
    // Each Bullet body holds its own gravity, and the library passes a new value on to active
    // bodies only. Sleeping ones are configured here and woken, so they react to the change.
    for (const auto& bp : _bodies) {
        ConfigureBody(*bp, false);
        bp->body->activate(true);
    }
}

// ---- layers ----

void BulletWorld::RefilterProxy(btCollisionObject* object) {
    // Drops all pairs of one object and looks for them afresh, as a layer change can both forbid
    // and allow pairs. The caller must have stored the new layer first, because the filter reads
    // it from the proxy.
    _query_rebuild = true;  // a layer changed
    btBroadphaseProxy* handle = object->getBroadphaseHandle();
    if (!handle) return;
    _world->getPairCache()->removeOverlappingPairsContainingProxy(handle, _dispatcher.get());
    const btVector3 lo = handle->m_aabbMin, hi = handle->m_aabbMax;
    auto overlaps = [&](const btDbvtVolume& v) { return TestAabbAgainstAabb2(lo, hi, v.Mins(), v.Maxs()); };
    auto pair = [&](const btDbvtNode* leaf) {
        auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
        // Boxes in the tree may be larger than the proxies' own, so the real bounds are tested as
        // well. The pair cache then asks the filter before it stores the pair.
        if (other != handle && TestAabbAgainstAabb2(lo, hi, other->m_aabbMin, other->m_aabbMax))
            _world->getPairCache()->addOverlappingPair(handle, other);
    };
    // The broadphase keeps moving and resting proxies in separate trees, and partners may sit in
    // either.
    for (const btDbvt& tree : _broadphase->m_sets) WalkTree(tree.m_root, overlaps, pair);
}

void BulletWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) {
        Log::Error("physics", "IgnoreLayerCollision({}, {}): layers run from 0 to 31", a, b);
        return;
    }
    if (IgnoresLayers(a, b) == ignore) return;
    if (ignore) {
        // The table is kept symmetric, so a lookup works in either order: ignoring 3 and 5 sets
        // bit 5 of entry 3 and bit 3 of entry 5.
        _ignore[a] |= 1u << b;
        _ignore[b] |= 1u << a;
        struct Drop : btOverlapCallback {
            const Filter* filter;
            bool processOverlap(btBroadphasePair& pair) override {
                // Returning true makes the pair cache remove the pair, so pairs the filter now
                // refuses go at once, without waiting for the objects to part.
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
        // A different version means that something other than the last write-back or teleport
        // moved the object, so the body follows the transform.
        if (t->version() != bp.version) {
            if (ColliderProxy* shape = bp.shape_owner;
                shape && shape->collider->transform()->lossyScale() != shape->scale) {
                // Comes before the teleport, because a new scale also changes the offset that the
                // teleport applies.
                RefreshCollider(shape->collider);
            }
            TeleportBody(bp, t->position(), t->rotation());
            SetPlacement(bp, bp.pose_position, bp.pose_rotation);
        }
        if (bp.move_position || bp.move_rotation) {
            // A request may name only a position or only a rotation; the other half stays at the
            // current pose.
            const Vector3 p = bp.move_position ? bp.target_position : bp.pose_position;
            const Quaternion q = bp.move_rotation ? bp.target_rotation : bp.pose_rotation;
            if (bp.kinematic) {
                // The body sweeps from where it was, so it pushes what lies in its way.
                bp.body->setWorldTransform(btTransform(ToBt(q), ToBt(p)) * bp.offset);
                _world->updateSingleAabb(bp.body.get());
                _query_refit = true;
                bp.pose_position = p;
                bp.pose_rotation = q;
            } else {
                // A dynamic body jumps straight to the target and goes on with the velocity it
                // had.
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
        // Scale is part of the shape and needs a rebuild; a mere move only needs a new pose.
        if (t->lossyScale() != p.scale)
            RefreshCollider(p.collider);
        else
            PlaceOwnObject(p);
    }
}

// Copies the simulated poses to the game objects. Kinematic bodies are written only if a move was
// asked for, and sleeping dynamic ones are skipped since the step didn't move them.
void BulletWorld::WriteBack() {
    for (const auto& owned : _bodies) {
        BodyProxy& bp = *owned;
        Transform* t = bp.rb->transform();
        const bool moved = bp.move_position || bp.move_rotation;
        bp.move_position = bp.move_rotation = false;
        if (bp.kinematic) {
            if (moved) {
                t->SetPositionAndRotation(bp.pose_position, bp.pose_rotation);
                SetPlacement(bp, bp.pose_position, bp.pose_rotation);
            }
        } else if (bp.body->isActive()) {
            // Takes the offset out again, the reverse of TeleportBody: a body at height 1.5 with
            // an offset of 0.5 upwards puts the object at 1.
            const btTransform pose = bp.body->getWorldTransform() * bp.offset.inverse();
            const Vector3 p = FromBt(pose.getOrigin());
            const Quaternion q = FromBt(pose.getRotation());
            if (p != bp.pose_position || q != bp.pose_rotation || t->version() != bp.version) {
                bp.pose_position = p;
                bp.pose_rotation = q;
                t->SetPositionAndRotation(p, q);
                SetPlacement(bp, p, q);
            }
        }
        // Counts the write just made as seen; otherwise the next sync would teleport the body to
        // the place it already has.
        bp.version = t->version();
    }
    // A body on an object below another body's object (a ragdoll's bones) moved along with each
    // later write of that one: write it again until every object holds its own body's pose.
    for (bool again = true; again;) {
        // If a hand is written before its arm, the arm's write moves the hand. The first pass here
        // writes the hand again, the second finds every version matching and the loop ends.
        again = false;
        for (const auto& owned : _bodies) {
            BodyProxy& bp = *owned;
            if (bp.kinematic || !bp.body->isActive()) continue;
            Transform* t = bp.rb->transform();
            if (t->version() == bp.version) continue;
            t->SetPositionAndRotation(bp.pose_position, bp.pose_rotation);
            SetPlacement(bp, bp.pose_position, bp.pose_rotation);
            bp.version = t->version();
            again = true;
        }
    }
    // Colliders that ride on a moved body follow it before anyone queries.
    for (const auto& owned : _colliders) {
        ColliderProxy& p = *owned;
        // The body's own shape has moved with the body already, and colliders without a body wait
        // for the next SyncTransforms.
        if (p.is_body_shape || !p.body) continue;
        const uint64_t v = p.collider->transform()->version();
        if (v == p.version) continue;
        p.version = v;
        PlaceOwnObject(p);
    }
}

// The order matters: transforms go in before the joints are connected and the simulation runs,
// bounds and poses come out after it, and messages go last so that handlers see the new poses. A
// dt of zero or less does nothing.
void BulletWorld::Step(float dt) {
    if (dt <= 0.0f) return;
    if (dt != _last_dt) {
        _last_dt = dt;
        for (const auto& bp : _bodies) ConfigureBody(*bp, false);
    }
    SyncTransforms();
    ConnectJoints();
    auto& world = static_cast<SteppedWorld&>(*_world);
    world.skip_aabbs = true;
    // With zero substeps Bullet simulates exactly one step of dt and saves up no leftover time.
    world.stepSimulation(dt, 0, dt);
    world.skip_aabbs = false;
    world.updateAabbs();
    _query_refit = true;
    WriteBack();
    // All contacts are gathered before the first message goes out, since a handler may remove
    // colliders that the dispatcher's contacts still refer to.
    _messages.Collect(*_dispatcher, *this);
    _messages.Deliver();
    // The tree is updated ahead of time only if queries were prepared since the last step;
    // otherwise it waits for the next PrepareQueries.
    if (std::exchange(_queried, false)) UpdateQueryTree();
}

// ---- queries ----

void BulletWorld::TrackBatch(JobHandle batch) {
    // Finished jobs are dropped on each call, so the list doesn't grow when nothing forces a
    // FinishBatches.
    std::erase_if(_batches, [](const JobHandle& h) { return h.IsCompleted(); });
    _batches.push_back(batch);
}

// Called before changes to the colliders or the query tree, so that no tracked job is still
// running on them.
void BulletWorld::FinishBatches() {
    for (JobHandle& h : _batches) h.Complete();
    _batches.clear();
}

// Takes the box from the broadphase, so it is only as fresh as the last bounds update. Returns
// false for a collider without a broadphase entry, which can't be queried.
bool BulletWorld::ReadLeaf(const ColliderProxy& p, QueryLeaf& leaf, QueryBounds& box) const {
    const btCollisionObject* object = p.object();
    const btBroadphaseProxy* handle = object ? object->getBroadphaseHandle() : nullptr;
    if (!handle) return false;
    for (int i = 0; i < 3; ++i) {
        box.min[i] = handle->m_aabbMin[i];
        box.max[i] = handle->m_aabbMax[i];
    }
    leaf.frame = object->getWorldTransform();
    return true;
}

void BulletWorld::PrepareQueries() {
    // Makes the next Step refresh the tree early, on the guess that a world queried once will be
    // queried again.
    _queried = true;
    UpdateQueryTree();
}

void BulletWorld::DropQueryLeaf(ColliderProxy& p) {
    const int id = std::exchange(p.query_leaf, -1);
    if (_query_rebuild || id < 0) return;  // a build is due anyway, or it was never in the tree
    _query_tree.Remove(id);
    // The leaf keeps its place so that the indices of the others stay valid; the null proxy makes
    // the refit skip it.
    _query_leaves[static_cast<size_t>(id)].proxy = nullptr;
    _query_refit = true;
}

void BulletWorld::UpdateQueryTree() {
    if (!_query_rebuild && !_query_refit) return;
    // Refitting and rebuilding both overwrite arrays that running query jobs may be reading.
    FinishBatches();
    // Moves and removals keep the tree's shape: refit the leaves in place. A leaf that lost its
    // object means the set changed after all.
    if (!_query_rebuild) {
        _query_refit = false;
        for (size_t i = 0; i < _query_leaves.size(); ++i) {
            QueryLeaf& leaf = _query_leaves[i];
            if (leaf.proxy && !ReadLeaf(*leaf.proxy, leaf, _query_boxes[i])) _query_rebuild = true;
        }
        if (!_query_rebuild) {
            _query_tree.Refit(_query_boxes);
            return;
        }
    }
    _query_rebuild = _query_refit = false;
    _query_leaves.clear();
    _query_boxes.clear();
    _query_items.clear();
    for (const auto& owned : _colliders) {
        ColliderProxy& p = *owned;
        // Reset first, so a collider that is skipped below doesn't keep an index from the previous
        // build.
        p.query_leaf = -1;
        // Shape, layer and trigger flag are copied into the leaf, so changing one of them takes a
        // rebuild; a refit renews only the frame and the box.
        QueryLeaf leaf{&p, {}, p.exact, p.serial, p.layer, p.trigger};
        QueryBounds box;
        if (!ReadLeaf(p, leaf, box)) continue;
        // Leaves, boxes and items are filled in step, so one index serves all three and is also
        // the id the tree hands back.
        p.query_leaf = static_cast<int>(_query_leaves.size());
        _query_leaves.push_back(leaf);
        _query_boxes.push_back(box);
        _query_items.push_back({box, p.layer, p.trigger});
    }
    _query_tree.Build(_query_items);
}

// A leaf reached this way has passed the mask and trigger rule already (its parent holds its layers).
template <class Test, class Leaf>
void BulletWorld::WalkQueryTree(int mask, bool triggers, Test&& test, Leaf&& leaf) const {
    HD_ASSERT(!_query_rebuild && !_query_refit);
    // The cast keeps the bit pattern, so a mask of -1 selects all 32 layers.
    _query_tree.Walk(static_cast<uint32_t>(mask), triggers, test,
                     [&](int id) { leaf(_query_leaves[static_cast<size_t>(id)]); });
}

// max_t is passed by reference: a leaf callback that lowers it shortens the rest of the walk.
// Raycast does so, RaycastAll leaves it alone.
template <class Leaf>
void BulletWorld::WalkQueryRay(const QueryRay& ray, int mask, bool triggers, float& max_t, Leaf&& leaf) const {
    HD_ASSERT(!_query_rebuild && !_query_refit);
    const QueryTree::Ray tree_ray{{ray.from.x(), ray.from.y(), ray.from.z()}, {ray.inv.x(), ray.inv.y(), ray.inv.z()}};
    _query_tree.WalkRay(tree_ray, static_cast<uint32_t>(mask), triggers, max_t,
                        [&](int id) { leaf(_query_leaves[static_cast<size_t>(id)]); });
}

bool BulletWorld::Raycast(const btVector3& from, const btVector3& dir, float max_distance, int mask,
                          bool triggers, RaycastHit* hit) const {
    // Written as a negation so that a NaN distance is refused too.
    if (!(max_distance > 0.0f)) return false;
    const QueryRay ray(from, dir);
    float best_t = max_distance;
    const QueryLeaf* best = nullptr;
    btVector3 best_n(0, 0, 0);
    // Nearest boxes first: once a hit is found, boxes entered beyond it are skipped.
    auto leaf = [&](const QueryLeaf& l) {
        float t;
        btVector3 n;
        if (!RayShape(l.shape, l.frame, ray, best_t, t, n)) return;
        // At equal distance the lower serial wins, so the result doesn't depend on the order of
        // the walk: with two hits at 4, serial 7 beats serial 9.
        if (best && (t > best_t || (t == best_t && l.serial > best->serial))) return;
        best = &l;
        best_t = t;
        best_n = n;
    };
    WalkQueryRay(ray, mask, triggers, best_t, leaf);
    if (!best) return false;
    if (hit) {
        hit->point = FromBt(from + dir * best_t);
        hit->normal = FromBt(best_n);
        // Measured in lengths of dir, so it is a true distance only if dir has unit length.
        hit->distance = best_t;
        hit->collider = best->proxy->collider;
        hit->layer = best->layer;
    }
    return true;
}

void BulletWorld::RaycastAll(const btVector3& from, const btVector3& dir, float max_distance, int mask,
                             bool triggers, std::vector<RaycastHit>& out) const {
    // Cleared before the early return, so old results don't survive a ray without length.
    out.clear();
    if (!(max_distance > 0.0f)) return;
    const QueryRay ray(from, dir);
    std::vector<std::pair<RaycastHit, uint32_t>> hits;
    // Stays at the full distance, unlike in Raycast, since a near hit must not hide those behind
    // it.
    float max_t = max_distance;
    auto leaf = [&](const QueryLeaf& l) {
        float t;
        btVector3 n;
        if (!RayShape(l.shape, l.frame, ray, max_distance, t, n)) return;
        hits.push_back(
            {RaycastHit{FromBt(from + dir * t), FromBt(n), t, l.proxy->collider, l.layer}, l.serial});
    };
    WalkQueryRay(ray, mask, triggers, max_t, leaf);
    // The tree yields hits in no useful order. Sorting by distance and then by serial makes the
    // list repeatable, and the serial is carried along just for this.
    std::sort(hits.begin(), hits.end(), [](const auto& x, const auto& y) {
        return x.first.distance != y.first.distance ? x.first.distance < y.first.distance
                                                    : x.second < y.second;
    });
    for (const auto& h : hits) out.push_back(h.first);
}

void BulletWorld::OverlapSphere(const btVector3& center, float radius, int mask, bool triggers,
                                std::vector<Collider*>& out) const {
    out.clear();
    // Radius 0 is allowed and tests a single point; a negative or NaN radius finds nothing.
    if (!(radius >= 0.0f)) return;
    std::vector<const QueryLeaf*> found;
    auto test = [&](const QueryBounds& box) {
        // A quick test of the box around the sphere: centre 0 and radius 1 miss a box that starts
        // at 1.5. Near a corner it may accept too much, which the exact shape test for each leaf
        // then sorts out.
        for (int i = 0; i < 3; ++i)
            if (center[i] + radius < box.min[i] || center[i] - radius > box.max[i]) return false;
        return true;
    };
    auto leaf = [&](const QueryLeaf& l) {
        if (SphereOverlapsShape(l.shape, l.frame, center, radius)) found.push_back(&l);
    };
    WalkQueryTree(mask, triggers, test, leaf);
    // Gives the colliders in the order they were added, whatever shape the tree has.
    std::sort(found.begin(), found.end(), [](const auto* x, const auto* y) { return x->serial < y->serial; });
    for (const QueryLeaf* l : found) out.push_back(l->proxy->collider);
}

}  // namespace hd
