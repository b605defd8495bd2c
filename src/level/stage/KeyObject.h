#pragma once
#include "framework/routine/IRoutine.h"
#include "level/stage/StagePickup.h"

class RareCoinCounter;

/// A key on the course: the player's runner picks it up and the coin counter "Canvas_Coin" opens
/// in its key mode to count it in.
class KeyObject final : public hd::ComponentT<KeyObject, StagePickup> {
public:
    /// Seconds between the counter opening and the key being added.
    static constexpr float kCountDelay = 0.5f;

protected:
    void OnPickup() override;

private:
    NUK::Routine GetProduction();
    static NUK::Routine CountKey(RareCoinCounter* counter);
};
