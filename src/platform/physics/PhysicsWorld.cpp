/*
 * Puts the engine's interface in front of BulletWorld: it converts vectors to and from Bullet's
 * type, asserts the main thread where needed, normalises ray directions and settles whether
 * triggers count. Main-thread queries run PrepareQueries first, so they see current data.
 * QueryRaycast leaves that step out so that jobs can share it, and relies on the caller having
 * prepared.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/core/MainThread.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletWorld.h"

namespace hd {
namespace {
PhysicsWorld* g_physics = nullptr;
}

// The global is set after the BulletWorld is built, so current() doesn't return this object during
// that construction.
PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<BulletWorld>()) { g_physics = this; }

PhysicsWorld::~PhysicsWorld() {
    _impl.reset();
    g_physics = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return g_physics; }

void PhysicsWorld::OnFixedStep() { Step(Time::fixedDeltaTime()); }

void PhysicsWorld::Step(float dt) {
    HD_ASSERT_MAIN_THREAD();
    _impl->Step(dt);
}

void PhysicsWorld::SyncTransforms() {
    HD_ASSERT_MAIN_THREAD();
    _impl->SyncTransforms();
}

namespace {
// An explicit Collide or Ignore overrides the world's setting; only UseGlobal consults it.
bool HitsTriggers(const BulletWorld& w, QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && w.queries_hit_triggers);
}
}  // namespace

void PhysicsWorld::PrepareQueries() {
    HD_ASSERT_MAIN_THREAD();
    _impl->PrepareQueries();
}

void PhysicsWorld::TrackBatch(JobHandle batch) { _impl->TrackBatch(batch); }

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float max_distance, int layer_mask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    HD_ASSERT_MAIN_THREAD();  // jobs use QueryRaycast after PrepareQueries
    // Must come before QueryRaycast, which is const and reads the query structure as it finds it.
    _impl->PrepareQueries();
    return QueryRaycast(origin, direction, max_distance, layer_mask, triggers, hit);
}

bool PhysicsWorld::QueryRaycast(Vector3 origin, Vector3 direction, float max_distance, int layer_mask,
                                QueryTriggerInteraction triggers, RaycastHit* hit) const {
    const float length = direction.magnitude();
    // A zero or NaN direction counts as a miss and avoids a division by zero. Otherwise (0, 0, 5)
    // becomes (0, 0, 1) while max_distance is passed on unscaled, so it is a distance and not a
    // multiple of the direction.
    if (!(length > 1e-12f)) return false;
    return _impl->Raycast(ToBt(origin), ToBt(direction / length), max_distance, layer_mask, HitsTriggers(*_impl, triggers),
                          hit);
}

void PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float max_distance, int layer_mask,
                              QueryTriggerInteraction triggers, std::vector<RaycastHit>& out) {
    HD_ASSERT_MAIN_THREAD();
    // Cleared before the direction test, so a zero direction gives an empty list and not the
    // caller's old hits.
    out.clear();
    _impl->PrepareQueries();
    const float length = direction.magnitude();
    if (!(length > 1e-12f)) return;
    _impl->RaycastAll(ToBt(origin), ToBt(direction / length), max_distance, layer_mask, HitsTriggers(*_impl, triggers),
                      out);
}

void PhysicsWorld::OverlapSphere(Vector3 position, float radius, int layer_mask, QueryTriggerInteraction triggers,
                                 std::vector<Collider*>& out) {
    HD_ASSERT_MAIN_THREAD();
    _impl->PrepareQueries();
    _impl->OverlapSphere(ToBt(position), radius, layer_mask, HitsTriggers(*_impl, triggers), out);
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    _impl->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    // Layers outside 0 to 31 are answered here as not ignored and never reach the implementation's
    // lookup.
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) return false;
    return _impl->IgnoresLayers(layer1, layer2);
}

Vector3 PhysicsWorld::gravity() const { return FromBt(_impl->dynamics().getGravity()); }

void PhysicsWorld::setGravity(Vector3 g) { _impl->SetGravity(ToBt(g)); }

bool PhysicsWorld::queriesHitTriggers() const { return _impl->queries_hit_triggers; }

void PhysicsWorld::setQueriesHitTriggers(bool value) { _impl->queries_hit_triggers = value; }

int PhysicsWorld::bodyCount() const { return _impl->bodyCount(); }

int PhysicsWorld::colliderCount() const { return _impl->colliderCount(); }

int PhysicsWorld::constraintCount() const { return _impl->constraintCount(); }

int PhysicsWorld::queryTreeBuilds() const { return _impl->queryTreeBuilds(); }

}  // namespace hd
