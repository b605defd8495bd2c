/*
 * Reads poses and queues moves for many bodies in one pass, looking up the current world once per
 * call and each handle once per entry. Without a world, reads find nothing and moves do nothing.
 */
#include "platform/physics/BodyBatch.h"

#include "platform/physics/BulletWorld.h"
#include "platform/physics/Rigidbody.h"

namespace hd {

BodyHandle BodyBatch::HandleOf(const Rigidbody& body) {
    BulletWorld* world = BulletWorld::current();
    return world && body._proxy ? world->HandleOf(*body._proxy) : BodyHandle{};
}

int BodyBatch::ReadPoses(std::span<const BodyHandle> bodies, std::span<BodyPose> poses, std::span<bool> found) {
    BulletWorld* world = BulletWorld::current();
    int count = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        const BodyPose* pose = world ? world->FindPlacement(bodies[i]) : nullptr;
        // poses and found must be at least as long as bodies, since they are indexed without a
        // check.
        found[i] = pose != nullptr;
        if (!pose) continue;
        poses[i] = *pose;
        ++count;
    }
    return count;
}

void BodyBatch::ApplyMoves(std::span<const BodyMove> moves) {
    BulletWorld* world = BulletWorld::current();
    if (!world) return;
    for (const BodyMove& move : moves) {
        BodyProxy* bp = world->FindBody(move.body);
        if (!bp) continue;
        btRigidBody& body = *bp->body;
        if (move.kind == BodyMove::eKind::MoveTo) {
            // Only records the target here; the body's transform is not touched.
            bp->move_position = true;
            bp->target_position = move.vector;
        } else if (move.vector != Vector3::zero() && !bp->kinematic) {
            // The linear factor scales the push per axis, so an axis with factor 0 gains no speed.
            body.setLinearVelocity(body.getLinearVelocity() + ToBt(move.vector) * body.getLinearFactor());
        }
        bp->move_rotation = true;
        bp->target_rotation = move.rotation;
        // Wakes a sleeping body, which the simulation would otherwise skip.
        body.activate(true);
    }
}

}  // namespace hd
