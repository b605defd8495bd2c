#pragma once
#include "framework/routine/IRoutine.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector2.h"

namespace NUK {

/// Jitters a node around its local position.
class Shake {
public:
    /// For `duration` seconds of game time, every `interval` seconds (and one pass), offsets the
    /// node by a random (0..range.x, 0..range.y, 0) from where it was; then puts it back. Ends
    /// early if the node is destroyed.
    static Routine Play(hd::Transform* target, float duration, float interval, hd::Vector2 range);
};

}  // namespace NUK
