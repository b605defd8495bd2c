#pragma once

/// Registers the game's parts and builds the first scene: the part manager starting at the logo.
class Boot {
public:
    static void RegisterParts();
    static void BuildFirstScene();
};
