#pragma once

/// Registers the game's parts and builds the first scene: the part manager starting at the logo.
class Boot {
public:
    static void RegisterParts();
    static void BuildFirstScene();
    /// The part manager's pause hook: on going to the background, stamps and saves the
    /// welcome-back record.
    static void OnApplicationPause(bool paused);
};
