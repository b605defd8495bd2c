#pragma once
// The small enumerations shared across the game.

/// The three runner parameters the player buys levels of.
enum class eParameter : int { None = -1, Speed = 0, Power = 1, Technique = 2, Max = 3 };
/// Kind of a skin.
enum class eSkin : int { Chracter = 0, Equipment = 1 };
/// How a skin is obtained: an advertisement draw, a coin draw, or a chest or gift prize.
enum class eSkinReward : int { Ads = 0, Coin = 1, Prize = 2 };
/// Coin multiplier slots of the daily spin.
enum class eSpinReward : int {
    CoinMagnification1 = 0,
    CoinMagnification2 = 1,
    CoinMagnification3 = 2,
    CoinMagnification4 = 3,
};
/// Behaviour style of a computer runner.
enum class eNPCStyle : int {
    Nomal = 0,
    PriorityGoal = 1,
    AvoidZombie = 2,
    ApproachPlayer = 3,
    PriorityGimmick = 4,
    Max = 5
};
