#pragma once

/// The game's vibration calls: a light or medium pulse of the device, silent while the player has
/// switched vibration off in the options (the progress record's VibrationOff).
class Haptics {
public:
    static void Light();
    static void Medium();
    /// Whether a pulse would be felt now.
    static bool IsEnabled();
};
