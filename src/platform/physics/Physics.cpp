/*
 * Static front of the physics system: calls go on to the current PhysicsWorld, looked up anew each
 * time. Without a world, the queries and setters log an error and return false or nothing, while
 * the plain getters and SyncTransforms stay silent and use fixed answers. RaycastHit finds its
 * body and transform through its collider, so both are null without a hit.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace hd {
namespace {
// Logs under the caller's name but still returns null, so callers must test the result.
PhysicsWorld* World(const char* what) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) Log::Error("physics", "{} without a running engine", what);
    return w;
}
}  // namespace

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

// Without a world `hit` is left untouched, so read it only after a true result.
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float max_distance, int layer_mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World("Raycast");
    return w && w->Raycast(origin, direction, max_distance, layer_mask, triggers, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float max_distance, int layer_mask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = World("Raycast");
    // The null hit asks for a yes or no only.
    return w && w->Raycast(origin, direction, max_distance, layer_mask, triggers, nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float max_distance, int layer_mask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (PhysicsWorld* w = World("RaycastAll")) w->RaycastAll(origin, direction, max_distance, layer_mask, triggers, hits);
    return hits;
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, int layer_mask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    if (PhysicsWorld* w = World("OverlapSphere")) w->OverlapSphere(position, radius, layer_mask, triggers, found);
    return found;
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld* w = World("IgnoreLayerCollision")) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::current();
    // No world means no ignored layers, and no log entry.
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

Vector3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::current();
    // The fallback lets code read a usable gravity before an engine runs; setGravity has nowhere
    // to store a value then and logs instead.
    return w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::setGravity(Vector3 g) {
    if (PhysicsWorld* w = World("setGravity")) w->setGravity(g);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* w = PhysicsWorld::current();
    // True without a world, the same as the documented default.
    return !w || w->queriesHitTriggers();
}

void Physics::setQueriesHitTriggers(bool value) {
    if (PhysicsWorld* w = World("setQueriesHitTriggers")) w->setQueriesHitTriggers(value);
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->SyncTransforms();
}

}  // namespace hd
