#pragma once
#include <string>
#include <vector>

#include "platform/math/Color.h"

/// The race's pure rules: who leads, what the bonus timer shows, which congratulation line comes
/// next and what a won level pays. Main-thread free; no scene access.
class InGameRules {
public:
    /// The time limit of a bonus stage in seconds.
    static constexpr float MAX_TIME_LIMIT = 30.0f;
    /// Below this many seconds the bonus timer shows tenths in the danger colour.
    static constexpr float kDangerTime = 10.0f;
    /// Congratulation lines drawn at random, inclusive.
    static constexpr int kFlavorFirst = 120;
    static constexpr int kFlavorLast = 140;
    /// The fixed line of a won bonus stage.
    static constexpr int kBonusFlavor = 107;

    /// The index of the leader: the greatest progress scanning in order with a strict comparison,
    /// starting from the player (0) at progress 0, so ties go to the earlier runner.
    static int LeaderIndex(const std::vector<float>& progress);

    struct TimerText {
        std::string text;
        bool danger = false;  // shown in the danger colour
    };
    /// The bonus timer: whole seconds from 10 on, tenths below, "0.0" once time is out.
    static TimerText BonusTimer(float remaining);

    /// The congratulation id to show for a request of `flavor_id` (negative: draw from
    /// `drawn`, a value in [kFlavorFirst, kFlavorLast]) after `last_id` was shown. A drawn id equal
    /// to the last one moves on by 7 within the range; a fixed id is shown as asked.
    static int FlavorId(int flavor_id, int drawn, int last_id);

    /// What a won level pays: the coins picked up plus the stage's share of the default reward,
    /// the product truncated towards zero.
    static int ResultCoins(int in_stage_coins, float result_coin_correction, int default_result_coin_value);
};
