/*
 * Finds the rectangle an object is clipped to by walking up its parents and intersecting the world
 * rects of the enabled masks on the way.
 */
#include "platform/ui/RectMask2D.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace hd {

Rect RectMask2D::WorldRect() const {
    const auto* rt = dynamic_cast<const RectTransform*>(transform());
    if (!rt) return {};
    const auto c = rt->GetWorldCorners();
    // Starting from a corner instead of zero keeps the origin out of the box; a rotated mask clips
    // to its bounding box.
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return Rect::MinMax(x0, y0, x1, y1);
}

bool RectMask2D::ClipFor(const GameObject* object, Rect& out) {
    bool any = false;
    for (const Transform* t = object ? object->transform()->parent() : nullptr; t; t = t->parent()) {
        auto* mask = t->gameObject()->GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        const Rect r = mask->WorldRect();
        // `out` stays untouched until a first mask is found, so callers must check the result.
        if (!any) {
            out = r;
            any = true;
        } else {
            const float x0 = std::max(out.xMin(), r.xMin()), y0 = std::max(out.yMin(), r.yMin());
            const float x1 = std::min(out.xMax(), r.xMax()), y1 = std::min(out.yMax(), r.yMax());
            out = Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));  // empty when apart
        }
    }
    return any;
}

}  // namespace hd
