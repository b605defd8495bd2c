#pragma once
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"

namespace hd {
class Collider;
}

/// What a coin and a key share: their tweens ("start" plays from the start, "get" is the pickup
/// show) and a pickup that only the player's runner (layer Player1) makes, once. The runner's rig
/// has several colliders on that layer, each of which enters the trigger: the taken flag keeps a
/// pickup from paying twice.
class StagePickup : public hd::Component {
public:
    NUK::TweenList _tween;

    /// Picked up (and being shown or hidden): it pays no more.
    bool isTaken() const { return _is_taken; }

    void Start() override;
    void OnTriggerEnter(hd::Collider* other) override;

protected:
    /// The pickup's own payment and show, after the taken flag is set and the tweens paused.
    virtual void OnPickup() = 0;

private:
    bool _is_taken = false;
};
