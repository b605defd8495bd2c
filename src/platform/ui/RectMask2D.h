#pragma once
#include "platform/core/Component.h"
#include "platform/math/Rect.h"

namespace hd {

class GameObject;

/// Clips the widgets below it to its rect, for drawing and for the pointer (a scroll view's
/// viewport). Nested masks clip to their overlap.
class RectMask2D : public ComponentT<RectMask2D> {
public:
    /// The mask's rect in canvas world space (screen pixels), axis-aligned around its corners.
    Rect WorldRect() const;
    /// The overlap of the enabled masks above `object` (itself excluded); false when none.
    static bool ClipFor(const GameObject* object, Rect& out);
};

}  // namespace hd
