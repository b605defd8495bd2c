#pragma once
#include <functional>
#include <optional>

#include "framework/routine/IRoutine.h"

/// What the between-level screens ask of screens built in other layers, beyond opening them by
/// name through the resource pack. Each is empty until the layer that owns it is wired in by the
/// boot; an empty one means that screen is not there yet, so the call does nothing visible.
/// Main-thread only.
class ScreenSeams {
public:
    /// The in-game menu's race start ("Canvas_InGame"); filled for the level driver.
    static std::function<NUK::Routine()>& InGameStart();
    /// Puts a boost item at the player's start position; filled for the level driver.
    static std::function<void()>& SpawnBoost();
    /// The multiplier the last bonus spin won; empty when no spin ran (a ×1 segment is a spin, so it
    /// is told apart from none); filled for the spin screen.
    static std::function<std::optional<int>()>& SpinMagnification();
    /// Ends the run as a player closing the game would; filled by the boot.
    static std::function<void()>& Quit();
};
