#pragma once
// Private to the physics module: the Bullet objects behind the components.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/jobs/JobSystem.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BodyBatch.h"
#include "platform/physics/CapsuleBoxAlgorithm.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ContactMessages.h"
#include "platform/physics/Physics.h"
#include "platform/physics/QueryTree.h"
#include "platform/physics/ShapeQueries.h"

namespace hd {

class Rigidbody;
class Joint;
class HingeJoint;
struct BodyProxy;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

/// A collider in the world. Its btCollisionObject is the body's own when the collider gives the
/// body its shape, otherwise one of its own that follows the collider's transform.
struct ColliderProxy {
    Collider* collider = nullptr;
    uint32_t serial = 0;  // creation order: sorts pairs, breaks query ties
    int layer = 0;
    bool trigger = false;
    BodyProxy* body = nullptr;  // the body it moves with; null when static
    bool is_body_shape = false;
    ExactShape exact;                                // the scaled shape, for the exact queries
    btTransform local = btTransform::getIdentity();  // collider frame in its owner's frame
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own_object;
    uint64_t version = 0;  // transform version last synced
    Vector3 scale = Vector3::one();
    int query_leaf = -1;  // its id in the query tree, -1 while it has none

    btCollisionObject* object() const;
    bool isStatic() const { return body == nullptr; }
};

/// A Rigidbody in the world.
struct BodyProxy {
    Rigidbody* rb = nullptr;
    uint32_t serial = 0;
    std::unique_ptr<btRigidBody> body;
    btEmptyShape empty_shape;
    ColliderProxy* shape_owner = nullptr;
    btTransform offset = btTransform::getIdentity();  // collider frame relative to the object
    bool kinematic = false;
    uint64_t version = 0;
    Vector3 pose_position;  // the object's pose as last written or read
    Quaternion pose_rotation;
    uint32_t slot = BodyHandle::kNone;  // its place in the world's flat storage
    bool move_position = false, move_rotation = false;
    Vector3 target_position;
    Quaternion target_rotation;
    std::vector<ColliderProxy*> colliders;  // every collider attached to it
};

/// A Joint in the world; its constraint exists while both of its bodies are in the world.
struct JointProxy {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* own = nullptr;
    BodyProxy* connected = nullptr;  // null: tied to the world
    bool moving = false;             // the constraint is enabled: a body it ties is dynamic
    bool warned = false;             // a missing body has been reported
};

/// The Bullet world with our registry, sync, message and query passes.
class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();

    static BulletWorld* current();

    void AddCollider(Collider* c);
    /// Removes it; with `notify` the other side of every touching pair gets its exit now.
    void RemoveCollider(Collider* c, bool notify);
    void RefreshCollider(Collider* c);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb, bool notify);
    void RefreshBody(BodyProxy& bp);
    void TeleportBody(BodyProxy& bp, Vector3 position, Quaternion rotation);
    /// Where the body's object is as the world last wrote it to its transform or read it from
    /// there (a pending move that teleported the body shows only after the step writes it back).
    const BodyPose& Placement(const BodyProxy& bp) const { return _placements[bp.slot]; }
    void SetPlacement(const BodyProxy& bp, Vector3 position, Quaternion rotation) {
        _placements[bp.slot] = {position, rotation};
    }
    BodyHandle HandleOf(const BodyProxy& bp) const { return {bp.slot, _slot_generations[bp.slot]}; }
    /// The body in `handle`'s slot, null when the handle is stale.
    BodyProxy* FindBody(BodyHandle handle) const {
        return IsCurrent(handle) ? _slot_bodies[handle.slot] : nullptr;
    }
    /// The placement of the body in `handle`'s slot, null when the handle is stale; read from the
    /// flat storage alone, without reaching the body.
    const BodyPose* FindPlacement(BodyHandle handle) const {
        return IsCurrent(handle) ? &_placements[handle.slot] : nullptr;
    }
    bool IsCurrent(BodyHandle handle) const {
        return handle.slot < _slot_bodies.size() && _slot_generations[handle.slot] == handle.generation;
    }
    /// After a shape change: where its object now is if code moved it since the last step, else
    /// where the body was.
    void PlaceReshapedBody(BodyProxy& bp);
    void AddJoint(Joint* j);
    void RemoveJoint(Joint* j);
    /// Rebuilds its constraint at the next step (a limit or an axis changed).
    void RefreshJoint(Joint* j);
    /// Degrees, 0 while the hinge has no constraint.
    float HingeAngle(const HingeJoint* j) const;

    void Step(float dt);
    void SyncTransforms();

    /// Remembers a running batch of queries; anything that would change what it reads waits
    /// for it first.
    void TrackBatch(JobHandle batch);
    void FinishBatches();
    /// Brings the query tree up to date if anything moved, joined or left since. The queries
    /// below read only that tree, so they are safe from several threads after this.
    void PrepareQueries();
    bool Raycast(const btVector3& from, const btVector3& dir, float max_distance, int mask, bool triggers,
                 RaycastHit* hit) const;
    void RaycastAll(const btVector3& from, const btVector3& dir, float max_distance, int mask, bool triggers,
                    std::vector<RaycastHit>& out) const;
    void OverlapSphere(const btVector3& center, float radius, int mask, bool triggers,
                       std::vector<Collider*>& out) const;

    void IgnoreLayerCollision(int a, int b, bool ignore);
    bool IgnoresLayers(int a, int b) const { return (_ignore[a & 31] >> (b & 31)) & 1u; }
    bool ShouldPair(const ColliderProxy& a, const ColliderProxy& b) const;

    void SetGravity(const btVector3& g);
    bool queries_hit_triggers = true;
    btDiscreteDynamicsWorld& dynamics() { return *_world; }
    int bodyCount() const { return static_cast<int>(_bodies.size()); }
    int colliderCount() const { return static_cast<int>(_colliders.size()); }
    int constraintCount() const;
    int queryTreeBuilds() const { return _query_tree.buildCount(); }

private:
    // What a query reads of a collider, copied when the tree is built or refitted.
    struct QueryLeaf {
        const ColliderProxy* proxy;
        btTransform frame;
        ExactShape shape;
        uint32_t serial;
        int layer;
        bool trigger;
    };
    /// The collider's current frame into `leaf` and bounds into `box`; false if it has no object.
    bool ReadLeaf(const ColliderProxy& p, QueryLeaf& leaf, QueryBounds& box) const;
    /// Builds or refits the query tree as needed.
    void UpdateQueryTree();
    /// The collider leaves the world: its leaf goes, the rest of the tree stays.
    void DropQueryLeaf(ColliderProxy& p);
    template <class Test, class Leaf>
    void WalkQueryTree(int mask, bool triggers, Test&& test, Leaf&& leaf) const;
    /// The leaves whose boxes the ray crosses within `max_t`, nearest first; `leaf` may lower it.
    template <class Leaf>
    void WalkQueryRay(const QueryRay& ray, int mask, bool triggers, float& max_t, Leaf&& leaf) const;

    struct Filter : btOverlapFilterCallback {
        const BulletWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    void BuildShape(ColliderProxy& p);
    void InsertObject(ColliderProxy& p);
    void PlaceOwnObject(ColliderProxy& p);
    void AttachToBody(ColliderProxy& p, BodyProxy& bp);
    void ConfigureBody(BodyProxy& bp, bool reinsert);
    void RefilterProxy(btCollisionObject* object);
    void RepairLayers(int a, int b);
    void WriteBack();
    /// Builds the constraints of joints whose bodies are both in the world; a constraint between
    /// two kinematic bodies rests.
    void ConnectJoints();
    void DropConstraint(JointProxy& jp);
    /// The body's frame changed or it leaves: its constraints are rebuilt at the next step.
    void DropJointsOf(const BodyProxy& bp);
    ColliderProxy* Find(const Collider* c) const { return c ? c->_proxy : nullptr; }

    // Outlive the dispatcher, whose algorithms use them.
    btGjkEpaPenetrationDepthSolver _penetration_solver;
    CapsuleBoxAlgorithm::CreateFunc _capsule_box;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btDbvtBroadphase> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    Filter _filter;
    std::array<uint32_t, 32> _ignore{};
    std::vector<std::unique_ptr<ColliderProxy>> _colliders;  // creation order
    std::vector<std::unique_ptr<BodyProxy>> _bodies;
    // The bodies' flat storage by slot: placements, owners (null while free), generations (bumped when
    // a body leaves, so its handles go stale) and the free slots as a list through _slot_next_free
    // (reused last freed first; a body leaving allocates nothing).
    std::vector<BodyPose> _placements;
    std::vector<BodyProxy*> _slot_bodies;
    std::vector<uint32_t> _slot_generations;
    std::vector<uint32_t> _slot_next_free;
    uint32_t _first_free_slot = BodyHandle::kNone;
    std::vector<std::unique_ptr<JointProxy>> _joints;  // in the order they joined
    uint32_t _next_serial = 1;
    float _last_dt = 0.02f;

    std::vector<JobHandle> _batches;
    // Colliders joined, were reshaped or changed layer: the tree is built anew.
    bool _query_rebuild = true;
    // Something moved or left: the tree is refitted.
    bool _query_refit = false;
    // Something queried since the last step: the step brings the tree up to date at its end,
    // while what it reads is still in the caches, rather than the next step's first query.
    bool _queried = false;
    QueryTree _query_tree;
    std::vector<QueryLeaf> _query_leaves;   // by leaf id; a removed leaf's proxy is null
    std::vector<QueryBounds> _query_boxes;  // by leaf id
    std::vector<QueryTree::Leaf> _query_items;  // kept for the next build

    ContactMessages _messages;
};

}  // namespace hd
