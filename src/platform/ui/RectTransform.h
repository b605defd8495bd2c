#pragma once
#include <array>
#include <memory>

#include "platform/core/Transform.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace hd {

/// A Transform that places a rectangle inside its parent's rectangle: anchors as fractions of the
/// parent rect, a pivot as a fraction of its own rect, the pivot's offset from the anchor point
/// and the size beyond the anchors' span. Without a RectTransform parent the parent rect is empty.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;
    RectTransform(const RectTransform&) = default;
    std::unique_ptr<Component> Clone() const override { return std::make_unique<RectTransform>(*this); }

    Vector2 anchorMin() const { return _anchor_min; }
    void setAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return _anchor_max; }
    void setAnchorMax(Vector2 v);
    Vector2 pivot() const { return _pivot; }
    void setPivot(Vector2 v);
    /// The pivot's offset from the anchor reference point, in the parent's units.
    Vector2 anchoredPosition() const;
    void setAnchoredPosition(Vector2 v);
    Vector2 sizeDelta() const { return _size_delta; }
    void setSizeDelta(Vector2 v);

    /// This rect in its own space: the pivot sits at the origin.
    Rect rect() const;
    Vector2 size() const;
    /// Keeps the anchors and sets the size along one axis.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// World positions of the corners: lower left, upper left, upper right, lower right.
    std::array<Vector3, 4> GetWorldCorners() const;
    /// Whether a world point, projected along this rect's normal, lies inside it.
    bool ContainsWorldPoint(Vector3 world_point) const;
    RectTransform* parentRect() const;

    /// Brings the local position in line with the anchors after the parent rect changed, here
    /// and in every RectTransform below. The canvas runs this each frame.
    void RefreshLayout();

private:
    Vector2 AnchorReference() const;
    void SyncAnchoredPosition() const;
    void Place();
    void PlaceTree();

    Vector2 _anchor_min{0.5f, 0.5f};
    Vector2 _anchor_max{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _size_delta{100.0f, 100.0f};
    // The anchored position is the truth; the local position follows it. Code that moves the
    // Transform directly (easing, shakes) is taken back into it on the next read.
    mutable Vector2 _anchored_position;
    mutable Vector2 _placed_local;
    mutable Vector2 _placed_reference;
};

}  // namespace hd
