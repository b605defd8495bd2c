#pragma once
// Private to the physics module: the narrow phase for a capsule against a box.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletCollisionCommon.h>

namespace hd {

/// Finds the contact of a capsule and a box directly, from the closest points of the capsule's
/// segment and the box: the crowd stands on box floors, and the general convex test (an
/// iterative search) was the largest part of a step. A segment that reaches into the box's core
/// (a deep overlap) is handed to the general test, which resolves penetration.
class CapsuleBoxAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    CapsuleBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, btConvexPenetrationDepthSolver* pd_solver);
    ~CapsuleBoxAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& out) override {
        if (_manifold) out.push_back(_manifold);
    }

    /// Registered with the dispatcher for both orders of the pair.
    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btConvexPenetrationDepthSolver* pd_solver = nullptr;
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* _manifold = nullptr;
    btCollisionAlgorithm* _general = nullptr;  // made on the first deep overlap
    btConvexPenetrationDepthSolver* _pd_solver;
};

}  // namespace hd
