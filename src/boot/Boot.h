#pragma once

/// Registers the game's parts and builds the first scene: the part manager starting at the logo.
class Boot {
public:
    static void RegisterParts();
    /// Makes the component types of layout files and the scene "resource" known.
    static void RegisterContent();
    /// The part manager starting at the logo, or with --showcase the art showcase instead.
    static void BuildFirstScene();
    /// The part manager's pause hook: on going to the background, stamps and saves the
    /// welcome-back record.
    static void OnApplicationPause(bool paused);

private:
    /// The full-screen colour cover of the fade manager, up from the first frame.
    static void SetUpCover();
    /// The showcase's first scene: the content types, the tuning record and the showcase's stages.
    static void BuildShowcase();
    /// --stage N / --bonus N: that stage with a fly-over of its course instead of the game.
    static void BuildStageView(int number, bool is_bonus);
};
