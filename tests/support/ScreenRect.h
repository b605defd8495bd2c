#pragma once
// Where a widget ended up on the screen, for window tests that probe pixels inside it.
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

struct ScreenRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels from the lower left
    float cx() const { return (x0 + x1) / 2; }
    float cy() const { return (y0 + y1) / 2; }
};

/// The widget's world corners; empty for a transform that is not a RectTransform.
inline ScreenRect RectOf(hd::Transform* t) {
    auto* rt = dynamic_cast<hd::RectTransform*>(t);
    if (!rt) return {};
    const auto c = rt->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}
