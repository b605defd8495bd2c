#pragma once

/// The sound effects the between-level screens play, by clip number (SE_0001 ...).
class ScreenSounds {
public:
    static constexpr int kButton = 1;
    static constexpr int kCoin = 2;
    static constexpr int kReward = 9;
    static constexpr int kFailed = 10;

    /// Plays the effect once; nothing before the sound manager exists.
    static void Play(int sound_id);
};
