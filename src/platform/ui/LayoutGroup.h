#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace hd {

class RectTransform;

/// Space kept free inside a rect's edges.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

enum class TextAnchor {
    UpperLeft = 0, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

/// Places the active children of its object in a row or a column, each keeping its own size
/// (or stretched across the other axis with childControl). The children are anchored to the
/// upper left corner of the parent, as scroll views expect of their content.
class LayoutGroup : public Component {
public:
    RectOffset padding() const { return _padding; }
    void setPadding(RectOffset p) { _padding = p; }
    float spacing() const { return _spacing; }
    void setSpacing(float s) { _spacing = s; }
    TextAnchor childAlignment() const { return _child_alignment; }
    void setChildAlignment(TextAnchor a) { _child_alignment = a; }
    /// Stretch each child across the cross axis inside the padding.
    bool childForceExpandCross() const { return _expand_cross; }
    void setChildForceExpandCross(bool v) { _expand_cross = v; }

    /// Size the children plus padding and spacing need.
    Vector2 PreferredSize() const;
    void Arrange();

protected:
    explicit LayoutGroup(bool horizontal) : _horizontal(horizontal) {}
    LayoutGroup(const LayoutGroup&) = default;

private:
    bool _horizontal;
    RectOffset _padding;
    float _spacing = 0.0f;
    TextAnchor _child_alignment = TextAnchor::UpperLeft;
    bool _expand_cross = false;
};

class HorizontalLayoutGroup : public ComponentT<HorizontalLayoutGroup, LayoutGroup> {
public:
    HorizontalLayoutGroup() : ComponentT(true) {}
};

class VerticalLayoutGroup : public ComponentT<VerticalLayoutGroup, LayoutGroup> {
public:
    VerticalLayoutGroup() : ComponentT(false) {}
};

/// Resizes its rect to the preferred size of the layout group on the same object.
class ContentSizeFitter : public ComponentT<ContentSizeFitter> {
public:
    bool horizontalFit() const { return _horizontal; }
    void setHorizontalFit(bool v) { _horizontal = v; }
    bool verticalFit() const { return _vertical; }
    void setVerticalFit(bool v) { _vertical = v; }
    void Fit();

private:
    bool _horizontal = false;
    bool _vertical = false;
};

}  // namespace hd
