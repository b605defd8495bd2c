#pragma once

class ShowcaseDirector;

/// The art showcase's first scene (`--showcase`): three stages side by side in the world, each
/// seen by its own camera in one band of the screen (runners on top, zombies in the middle,
/// effects below), the caption canvas and the director that cycles them. The layout types and
/// the scene "resource" must be registered first.
class Showcase {
public:
    /// Builds the scene; the director is null (logged) when the showcase list cannot be read.
    static ShowcaseDirector* BuildScene();
};
