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
#include "platform/physics/CapsuleBoxAlgorithm.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"

namespace hd {

class Rigidbody;
struct BodyProxy;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// A collider in the world. Its btCollisionObject is the body's own when the collider gives the
/// body its shape, otherwise one of its own that follows the collider's transform.
struct ColliderProxy {
    Collider* collider = nullptr;
    uint32_t serial = 0;  // creation order: sorts pairs, breaks query ties
    int layer = 0;
    bool trigger = false;
    BodyProxy* body = nullptr;  // the body it moves with; null when static
    bool is_body_shape = false;
    ColliderShape::eKind kind = ColliderShape::eKind::Box;
    // Scaled shape for the exact queries, in the collision object's frame.
    btVector3 half_extents{0, 0, 0};  // box
    float radius = 0.0f;              // sphere, capsule
    float half_segment = 0.0f;        // capsule: half the distance between the cap centres
    int axis = 1;                     // capsule
    btTransform local = btTransform::getIdentity();  // collider frame in its owner's frame
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> own_object;
    uint64_t version = 0;  // transform version last synced
    Vector3 scale = Vector3::one();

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
    bool move_position = false, move_rotation = false;
    Vector3 target_position;
    Quaternion target_rotation;
    std::vector<ColliderProxy*> colliders;  // every collider attached to it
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

    void Step(float dt);
    void SyncTransforms();

    /// Remembers a running batch of queries; anything that would change what it reads waits
    /// for it first.
    void TrackBatch(JobHandle batch);
    void FinishBatches();
    /// Rebuilds the query tree if anything moved, joined or left since the last build. The
    /// queries below read only that tree, so they are safe from several threads after this.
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

private:
    // The query tree: our own bounding-volume tree over the colliders' boxes, grouped by layer
    // at the top and split by surface area below, stored depth-first with each node holding the
    // index to go to when its box is missed; leaves carry what the queries read.
    struct QueryNode {
        float min[3], max[3];
        int escape;
        int leaf;  // index into _query_leaves, or -1 for an inner node
        // Layers of the colliders below, all and non-trigger ones: a query whose mask misses
        // them skips the whole subtree (the ground rays skip the crowd this way).
        uint32_t layers, solid_layers;
    };
    struct QueryLeaf {
        const ColliderProxy* proxy;
        btTransform frame;
        uint32_t serial;
        int layer;
        bool trigger;
    };
    struct QueryItem {  // a leaf while the tree is built
        float min[3], max[3], centre[3];
        int leaf;
        int layer;
    };
    void BuildQueryTree(QueryItem* begin, QueryItem* end);
    template <class Test, class Leaf>
    void WalkQueryTree(int mask, bool triggers, Test&& test, Leaf&& leaf) const;

    struct Filter : btOverlapFilterCallback {
        const BulletWorld* world = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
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
    enum class eEvent { Enter, Stay, Exit };
    struct Event {
        eEvent kind;
        uint64_t key;
        Ref<Collider> a, b;
        int first, count;
        bool trigger;
    };

    void BuildShape(ColliderProxy& p);
    void InsertObject(ColliderProxy& p);
    void PlaceOwnObject(ColliderProxy& p);
    void AttachToBody(ColliderProxy& p, BodyProxy& bp);
    void ConfigureBody(BodyProxy& bp, bool reinsert);
    void RefilterProxy(btCollisionObject* object);
    void RepairLayers(int a, int b);
    void WriteBack();
    void FindTouchingPairs();
    void DeliverMessages();
    void SendCollision(eEvent kind, Collider* self, Collider* other, int first, int count, bool self_is_a);
    void SendTrigger(eEvent kind, Collider* self, Collider* other);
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
    uint32_t _next_serial = 1;
    float _last_dt = 0.02f;

    std::vector<JobHandle> _batches;
    std::vector<QueryNode> _query_nodes;
    std::vector<QueryLeaf> _query_leaves;
    std::vector<QueryItem> _query_items;
    bool _query_dirty = true;

    std::vector<Pair> _current, _previous;
    std::vector<Contact> _contacts;  // of the pairs in _previous after a step
    std::vector<Event> _events;
    uint64_t _removals = 0;  // colliders removed so far
    // Reused message records, one per nesting level (a handler may cause more messages).
    std::vector<std::unique_ptr<Collision>> _scratch;
    int _depth = 0;
};

}  // namespace hd
