#pragma once
#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace hd {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

/// The nearest surface a ray met. `collider` is valid until the end of the frame.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    Collider* collider = nullptr;
    /// Layer of the collider's object when it was hit (0 without a hit).
    int layer = 0;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

/// Queries and layer rules of the current physics world (the running engine's).
class Physics {
public:
    static constexpr int kLayerCount = 32;
    /// Objects on this layer are skipped by queries with the default mask.
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    /// Nearest hit along the ray (direction need not be unit length). Rays starting inside a
    /// collider do not hit it. Sees the world as of the last step or SyncTransforms.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float max_distance = Mathf::Infinity,
                        int layer_mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(Vector3 origin, Vector3 direction, float max_distance = Mathf::Infinity,
                        int layer_mask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float max_distance = Mathf::Infinity,
                                              int layer_mask = kDefaultRaycastLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(Vector3 position, float radius, int layer_mask = kDefaultRaycastLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    /// Makes the two layers pass through each other (symmetric); touching pairs end their contact
    /// at the next step, and restored pairs touch again at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    static Vector3 gravity();
    static void setGravity(Vector3 g);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool value);
    /// Pushes transform changes made since the last step into the world, for queries that must
    /// see them before the next step.
    static void SyncTransforms();
};

}  // namespace hd
