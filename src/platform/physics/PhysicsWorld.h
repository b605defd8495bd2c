#pragma once
#include <memory>
#include <vector>

#include "platform/app/EngineSystem.h"
#include "platform/jobs/JobSystem.h"
#include "platform/physics/Physics.h"

namespace hd {

class BulletWorld;

/// The running engine's physics: bodies, colliders, the layer matrix, contact and trigger
/// messages and queries. The Engine owns one and steps it after the components' FixedUpdate;
/// colliders and bodies join it when enabled. The step is single-threaded and deterministic.
/// Main-thread only, except QueryRaycast between PrepareQueries and the next change of the world,
/// which batched jobs call (debug builds assert the rest).
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the running engine, or null.
    static PhysicsWorld* current();

    void OnFixedStep() override;
    /// Syncs moved transforms, advances the simulation by `dt`, writes the bodies back and
    /// delivers this step's contact and trigger messages.
    void Step(float dt);
    void SyncTransforms();

    /// Queries on the main thread: the last step's world plus colliders and bodies changed since
    /// (transforms moved directly join at the next step or SyncTransforms).
    bool Raycast(Vector3 origin, Vector3 direction, float max_distance, int layer_mask, QueryTriggerInteraction triggers,
                 RaycastHit* hit);
    void RaycastAll(Vector3 origin, Vector3 direction, float max_distance, int layer_mask,
                    QueryTriggerInteraction triggers, std::vector<RaycastHit>& out);
    void OverlapSphere(Vector3 position, float radius, int layer_mask, QueryTriggerInteraction triggers,
                       std::vector<Collider*>& out);
    /// Brings the query structure up to date; after it, QueryRaycast may run on several threads
    /// at once until the world changes again.
    void PrepareQueries();
    bool QueryRaycast(Vector3 origin, Vector3 direction, float max_distance, int layer_mask,
                      QueryTriggerInteraction triggers, RaycastHit* hit) const;
    /// A running batch of QueryRaycast calls: the world completes it before it changes.
    void TrackBatch(JobHandle batch);

    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    Vector3 gravity() const;
    void setGravity(Vector3 g);
    bool queriesHitTriggers() const;
    void setQueriesHitTriggers(bool value);

    /// Number of bodies, colliders and joint constraints in the world.
    int bodyCount() const;
    int colliderCount() const;
    int constraintCount() const;
    /// Times the query tree was built from scratch (tests and benchmarks tell rebuilds from refits).
    int queryTreeBuilds() const;

    /// The implementation, for benchmarks that compare with the library's own queries.
    BulletWorld& impl() { return *_impl; }

private:
    std::unique_ptr<BulletWorld> _impl;
};

}  // namespace hd
