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
    /// Ends a playing effect (a looping one fades out); empty when nothing plays.
    using Stop = std::function<void()>;
    /// Plays effect `effect_id` attached to `parent` at `local_position` (no parent: at that world
    /// point) and returns how to end it.
    using Player = std::function<Stop(int effect_id, hd::Transform* parent, hd::Vector3 local_position)>;
    static void SetPlayer(Player player);
    /// Plays effect `effect_id` attached to `parent` at `local_position`; false when no player is set.
    static bool PlayAttached(int effect_id, hd::Transform* parent, hd::Vector3 local_position);
    /// Plays a one-shot effect at a world point; false when no player is set.
    static bool PlayAt(int effect_id, hd::Vector3 position) {
        return PlayAttached(effect_id, nullptr, position);
    }
    /// Starts an effect that plays until the returned action ends it (empty when no player is set).
    static Stop Start(int effect_id, hd::Transform* parent, hd::Vector3 local_position);
    static bool hasPlayer();
};
