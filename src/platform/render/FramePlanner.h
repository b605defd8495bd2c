#pragma once
#include "platform/render/FramePlan.h"

namespace hd {

/// Gathers the enabled cameras, renderers, particle systems and this frame's immediate draws
/// into a FramePlan: per camera (by depth, those drawn over the interface last), opaque calls
/// grouped by material and mesh (instanced where the material allows), then transparent calls
/// back to front.
class FramePlanner {
public:
    static void Build(FramePlan& plan);
    /// Forgets this frame's immediate draws (after drawing).
    static void ClearImmediate();
};

}  // namespace hd
