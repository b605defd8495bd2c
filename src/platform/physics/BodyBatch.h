#pragma once
#include <cstdint>
#include <span>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {

class Rigidbody;

/// A body's slot in the world's flat storage. It goes stale when the body leaves the world (a
/// body that joins again gets a new one).
struct BodyHandle {
    static constexpr std::uint32_t kNone = ~0u;
    std::uint32_t slot = kNone;
    std::uint32_t generation = 0;
};

/// Where a body's object is in the world, as the physics world last wrote it to the object's
/// transform (the step) or read it from there (the body joined, or code moved the object).
struct BodyPose {
    Vector3 position;
    Quaternion rotation;
};

/// One body's change in a batch: as Rigidbody::AddForce(vector, VelocityChange) (Push; a zero
/// vector changes nothing) or MovePosition(vector) (MoveTo), then MoveRotation(rotation).
struct BodyMove {
    enum class eKind : std::uint8_t { Push, MoveTo };
    BodyHandle body;
    eKind kind = eKind::Push;
    Vector3 vector;
    Quaternion rotation;
};

/// Many bodies of the current world at once, read from and written to its flat storage in one
/// pass, for systems that keep their own flat arrays (the zombie crowd). Main-thread only.
class BodyBatch {
public:
    /// The body's handle; empty while it is not in a world.
    static BodyHandle HandleOf(const Rigidbody& body);
    /// The placement of bodies[i] into poses[i], found[i] whether the handle is current (a stale
    /// one's entry is left as it was). Returns how many were found.
    static int ReadPoses(std::span<const BodyHandle> bodies, std::span<BodyPose> poses, std::span<bool> found);
    /// Applies the moves in order; a move with a stale handle is skipped.
    static void ApplyMoves(std::span<const BodyMove> moves);
};

}  // namespace hd
