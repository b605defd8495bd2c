#pragma once
#include <cstddef>

namespace hd {

struct FramePlan;

/// Draws the screen-space canvases over the cameras' picture: each canvas in sorting order,
/// its widgets in hierarchy order, consecutive widgets with the same texture in one batch.
class UIRenderer {
public:
    /// Hooks the UI into the renderer's frame plan (the first canvas does this).
    static void Install();
    /// Appends the UI pass to a plan for a surface of that size.
    static void Plan(FramePlan& plan, int width, int height);
    /// Batches (draw calls) of the last planned frame.
    static size_t lastBatchCount();
};

}  // namespace hd
