#pragma once

/// Registers the game's parts and builds the first scene: the part manager starting at the logo.
class Boot {
public:
    static void RegisterParts();
    /// Makes the component types of layout files and the scene "resource" known.
    static void RegisterContent();
    static void BuildFirstScene();
    /// The part manager's pause hook: on going to the background, stamps and saves the
    /// welcome-back record.
    static void OnApplicationPause(bool paused);

private:
    /// The full-screen colour cover of the fade manager, up from the first frame.
    static void SetUpCover();
};
