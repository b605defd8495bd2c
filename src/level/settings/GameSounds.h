#pragma once

/// The game's sound effects by clip number (SE_0001 ...), played through the sound manager, whose
/// effect volume follows the player's sound switch.
class GameSounds {
public:
    static constexpr int kButton = 1;
    static constexpr int kCoin = 2;
    static constexpr int kKey = 3;
    static constexpr int kPowerUp = 4;
    static constexpr int kJump = 5;
    static constexpr int kCount = 6;
    static constexpr int kGo = 7;
    static constexpr int kHit = 8;
    static constexpr int kReward = 9;
    static constexpr int kFailed = 10;
    static constexpr int kWhoosh = 11;
    static constexpr int kThunder = 12;
    static constexpr int kGrab = 13;
    static constexpr int kCoinCount = 14;
    static constexpr int kTick = 15;

    /// Plays the effect once; nothing before the sound manager exists.
    static void Play(int sound_id);
    /// Plays it on the channel already sounding it, from the start: a burst (a horde clinging at
    /// once, the wheel's ticks) takes one channel instead of cutting off every other effect.
    static void PlayRestart(int sound_id);
};
