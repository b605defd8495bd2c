/*
 * Computes a rectangle's size and local position from its parent's rectangle, and keeps the
 * Transform's local position in step with the anchored one. Sizes are worked out on demand up the
 * parent chain, while positions are stored and must be pushed down again through PlaceTree when a
 * rect changes. Each placement remembers the position it wrote and the reference point it used,
 * which lets a later sync recognise moves made directly on the Transform.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace hd {

RectTransform* RectTransform::parentRect() const { return dynamic_cast<RectTransform*>(parent()); }

Vector2 RectTransform::size() const {
    const RectTransform* p = parentRect();
    const Vector2 parent_size = p ? p->size() : Vector2::zero();
    // A parent 400 wide with anchors at 0.25 and 0.75 and a size delta of -20 gives 400 * 0.5 - 20
    // = 180.
    return Vector2::Scale(parent_size, _anchor_max - _anchor_min) + _size_delta;
}

Rect RectTransform::rect() const {
    const Vector2 s = size();
    return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return Vector2::zero();
    const Rect pr = p->rect();
    const Vector2 anchor = _anchor_min + Vector2::Scale(_anchor_max - _anchor_min, _pivot);
    return pr.min() + Vector2::Scale(pr.size(), anchor);
}

void RectTransform::SyncAnchoredPosition() const {
    const Vector3 lp = localPosition();
    if (lp.x != _placed_local.x || lp.y != _placed_local.y) {
        // Subtracts the reference used at the last placement, not the current one: the parent may
        // have been resized since, and that change must not leak into the anchored position.
        _anchored_position = Vector2{lp.x, lp.y} - _placed_reference;
        _placed_local = {lp.x, lp.y};
    }
}

Vector2 RectTransform::anchoredPosition() const {
    SyncAnchoredPosition();
    return _anchored_position;
}

void RectTransform::Place() {
    SyncAnchoredPosition();
    const Vector2 ref = AnchorReference();
    const Vector2 p = ref + _anchored_position;
    const Vector3 lp = localPosition();
    _placed_reference = ref;
    _placed_local = p;
    // The placed values are recorded above, so the next sync sees no outside move. The local z is
    // kept.
    if (lp.x != p.x || lp.y != p.y) setLocalPosition({p.x, p.y, lp.z});
}

void RectTransform::PlaceTree() {
    Place();
    // Descent stops at a plain Transform: RectTransforms under it have an empty parent rect, so
    // their reference point stays at zero.
    for (int i = 0; i < childCount(); ++i)
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->PlaceTree();
}

void RectTransform::RefreshLayout() { PlaceTree(); }

void RectTransform::setAnchoredPosition(Vector2 v) {
    SyncAnchoredPosition();
    _anchored_position = v;
    // Moving this rect leaves its size and pivot alone, so the children's reference points hold
    // and Place is enough; the setters below need PlaceTree.
    Place();
}

void RectTransform::setAnchorMin(Vector2 v) {
    SyncAnchoredPosition();
    _anchor_min = v;
    PlaceTree();
}

void RectTransform::setAnchorMax(Vector2 v) {
    SyncAnchoredPosition();
    _anchor_max = v;
    PlaceTree();
}

void RectTransform::setPivot(Vector2 v) {
    SyncAnchoredPosition();
    _pivot = v;
    PlaceTree();
}

void RectTransform::setSizeDelta(Vector2 v) {
    SyncAnchoredPosition();
    _size_delta = v;
    PlaceTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    const RectTransform* p = parentRect();
    const Vector2 parent_size = p ? p->size() : Vector2::zero();
    Vector2 d = _size_delta;
    if (axis == Axis::Horizontal)
        d.x = value - parent_size.x * (_anchor_max.x - _anchor_min.x);
    else
        d.y = value - parent_size.y * (_anchor_max.y - _anchor_min.y);
    setSizeDelta(d);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    const Matrix4x4 m = localToWorldMatrix();
    return {m.MultiplyPoint3x4({r.xMin(), r.yMin(), 0}), m.MultiplyPoint3x4({r.xMin(), r.yMax(), 0}),
            m.MultiplyPoint3x4({r.xMax(), r.yMax(), 0}), m.MultiplyPoint3x4({r.xMax(), r.yMin(), 0})};
}

bool RectTransform::ContainsWorldPoint(Vector3 world_point) const {
    // Solved in the screen plane: a widget scaled to nothing (a panel folded away) covers no point,
    // where inverting its collapsed matrix would map every point onto its pivot.
    const Matrix4x4 m = localToWorldMatrix();
    const Vector3 origin = m.MultiplyPoint3x4(Vector3{0.0f, 0.0f, 0.0f});
    const Vector3 ax = m.MultiplyVector(Vector3{1.0f, 0.0f, 0.0f});
    const Vector3 ay = m.MultiplyVector(Vector3{0.0f, 1.0f, 0.0f});
    // Solves for the point's coordinates along the rect's two axes by Cramer's rule, using only x
    // and y; depth plays no part.
    const float det = ax.x * ay.y - ax.y * ay.x;
    if (std::abs(det) < 1e-12f) return false;
    const float dx = world_point.x - origin.x;
    const float dy = world_point.y - origin.y;
    return rect().Contains({(dx * ay.y - dy * ay.x) / det, (ax.x * dy - ax.y * dx) / det});
}

}  // namespace hd
