#pragma once

#include "showcase/ShowcaseList.h"

class ShowcaseDirector;

/// The art showcase's first scene (`--showcase`): three stages side by side in the world, each
/// seen by its own camera in one band of the screen (runners on top, zombies in the middle,
/// effects below), the caption canvas and the director that cycles them. The layout types must be
/// registered and the resource pack (effects, runner models) loaded first.
class Showcase {
public:
    /// Builds the scene from the shipped list; the director is null (logged) when the list cannot
    /// be read.
    static ShowcaseDirector* BuildScene();
    static ShowcaseDirector* BuildScene(ShowcaseList list);
};
