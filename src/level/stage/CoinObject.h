#pragma once
#include "framework/routine/IRoutine.h"
#include "level/stage/StagePickup.h"

/// A coin on the course: the player's runner picks it up into the coins of this stage.
class CoinObject final : public hd::ComponentT<CoinObject, StagePickup> {
public:
    /// Coins it pays; IngameCoinValue from its start.
    int _gain_coin_num = 1;

    void Start() override;

protected:
    void OnPickup() override;

private:
    NUK::Routine GetProduction();
};
