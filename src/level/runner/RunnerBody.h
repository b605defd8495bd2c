#pragma once
#include <string>

#include "platform/math/Vector3.h"

namespace hd {
class GameObject;
class Transform;
}  // namespace hd

/// The body every runner stands on, the player's and the opponents' alike: a capsule with its
/// origin at the feet, rotation frozen, and the two child points a runner binds ("LooAtOffset",
/// the camera's and the tags' point, and "LiftUpTransform", where a lifted runner is held).
/// Main-thread only.
class RunnerBody {
public:
    static constexpr float kRadius = 0.4f;
    static constexpr float kHeight = 2.0f;

    /// A new body named `name` at `position` on `layer`, under `parent` (none: a root object).
    static hd::GameObject* Create(const std::string& name, hd::Vector3 position, int layer,
                                  hd::Transform* parent = nullptr);
};
