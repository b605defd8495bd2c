#pragma once
#include <functional>

#include "platform/math/Vector3.h"

namespace hd {
class Transform;
}

/// Plays a pooled visual effect on a runner. The effect player sits above the runners, so the
/// boot fills this with it (crowd/effect's EffectPlayer); unset, nothing plays.
class RunnerEffect {
public:
    using Player = std::function<void(int effect_id, hd::Transform* parent, hd::Vector3 local_position)>;
    static void SetPlayer(Player player);
    /// Plays effect `effect_id` attached to `parent` at `local_position`; false when no player is set.
    static bool PlayAttached(int effect_id, hd::Transform* parent, hd::Vector3 local_position);
    static bool hasPlayer();
};
