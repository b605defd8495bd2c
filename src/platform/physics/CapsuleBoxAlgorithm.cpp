/*
 * Finds the contact between a capsule and a box by measuring from the capsule's inner segment to
 * the box's core, then taking off the radius and the margin. When the segment reaches the core,
 * the pair goes to Bullet's convex algorithm, which is created once and then kept. Both paths
 * write into one manifold, obtained on first use and released with this object. The dispatcher
 * supplies the memory for both algorithms.
 */
#include "platform/physics/CapsuleBoxAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/physics/BulletWorld.h"
#include "platform/physics/SegmentBox.h"

namespace hd {

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         btConvexPenetrationDepthSolver* pd_solver)
    : btActivatingCollisionAlgorithm(ci, body0, body1), _pd_solver(pd_solver) {}

// The general algorithm was built in dispatcher memory with placement new, so it is destroyed by
// hand and its block given back. It only borrows the manifold, which is released here after it.
CapsuleBoxAlgorithm::~CapsuleBoxAlgorithm() {
    if (_general) {
        _general->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(_general);
    }
    if (_manifold) m_dispatcher->releaseManifold(_manifold);
}

void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo& info, btManifoldResult* result) {
    if (!_manifold) _manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    result->setPersistentManifold(_manifold);
    const bool box_first = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
    const btCollisionObjectWrapper* capsule_wrap = box_first ? body1 : body0;
    const btCollisionObjectWrapper* box_wrap = box_first ? body0 : body1;
    const auto* capsule = static_cast<const btCapsuleShape*>(capsule_wrap->getCollisionShape());
    const auto* box = static_cast<const btBoxShape*>(box_wrap->getCollisionShape());

    // Everything in the box's frame; the box's rounding (its margin) and the capsule's radius are
    // added around the closest points of the core box and the segment.
    const btTransform& box_frame = box_wrap->getWorldTransform();
    const btTransform& capsule_frame = capsule_wrap->getWorldTransform();
    btVector3 tip(0, 0, 0);
    // The half height covers the straight part only, so the two tips are the centres of the end
    // caps.
    tip[capsule->getUpAxis()] = capsule->getHalfHeight();
    const btVector3 a = box_frame.invXform(capsule_frame * tip);
    const btVector3 b = box_frame.invXform(capsule_frame * -tip);
    const btVector3 half = box->getHalfExtentsWithoutMargin();
    float dist2 = 0.0f;
    const float t = SegmentBoxClosest(FromBt(a), FromBt(b), FromBt(half), dist2);
    // At zero distance there is no direction to take a normal from, and the division by the
    // distance below would break down.
    if (dist2 <= 1e-12f) {
        if (!_general) {
            btCollisionAlgorithmConstructionInfo ci(m_dispatcher, 0);
            ci.m_manifold = _manifold;
            void* mem = m_dispatcher->allocateCollisionAlgorithm(sizeof(btConvexConvexAlgorithm));
            _general = new (mem) btConvexConvexAlgorithm(_manifold, ci, body0, body1, _pd_solver, 0, 3);
        }
        _general->processCollision(body0, body1, info, result);
        // The general algorithm refreshes only a manifold it owns, and this one is lent to it.
        result->refreshContactPoints();
        return;
    }
    const btVector3 on_segment = a + (b - a) * t;
    const btVector3 on_core(std::clamp(float(on_segment.x()), -half.x(), half.x()),
                            std::clamp(float(on_segment.y()), -half.y(), half.y()),
                            std::clamp(float(on_segment.z()), -half.z(), half.z()));
    const float core_distance = std::sqrt(dist2);
    const btVector3 normal_local = (on_segment - on_core) / core_distance;  // from the box to the capsule
    // With a core distance of 0.5, a margin of 0.04 and a radius of 0.5 this gives -0.04, an
    // overlap of 0.04.
    const float distance = core_distance - box->getMargin() - capsule->getRadius();
    // Small positive gaps are recorded too, up to the distance at which the manifold would drop
    // the point again.
    if (distance < _manifold->getContactBreakingThreshold()) {
        const btVector3 normal = box_frame.getBasis() * normal_local;
        if (box_first) {
            // The manifold result wants the point on body 1 (the capsule) and the normal toward body 0.
            const btVector3 point = box_frame * on_segment - normal * capsule->getRadius();
            result->addContactPoint(-normal, point, distance);
        } else {
            // Here the box is body 1, so the point lies on its rounded surface and the normal
            // already points toward body 0.
            const btVector3 point = box_frame * (on_core + normal_local * box->getMargin());
            result->addContactPoint(normal, point, distance);
        }
    }
    // Runs even when no point was added, so that old points which have drifted apart are dropped.
    result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                 const btCollisionObjectWrapper* body0,
                                                                                 const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (mem) CapsuleBoxAlgorithm(ci, body0, body1, pd_solver);
}

}  // namespace hd
