#pragma once
#include "platform/core/Component.h"

/// A part of a rig that goes on with the ragdoll (what it carries, colliders or effects, is the
/// rig's) and goes off again by itself a moment later.
class CharacterChainHit final : public hd::ComponentT<CharacterChainHit> {
public:
    /// Seconds a part stays on.
    static constexpr float kActiveTime = 0.5f;

    /// Shows or hides the part's object; shown, it hides itself after kActiveTime.
    void SetEnable(bool enable);
    /// Seconds until it goes off (0 while off).
    float remainingTime() const { return _remaining; }

    void Update() override;

private:
    float _remaining = 0.0f;
};
