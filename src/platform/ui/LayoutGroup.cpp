/*
 * Measures the active RectTransform children as one run along a main axis, then pins them one
 * after another from the parent's upper left corner. Arrange and Fit both rely on PreferredSize,
 * which filters children the same way as Arrange does. Arrange aligns against the rect's current
 * size, so a Fit that changes that size has to run first for the alignment to take it into
 * account.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace hd {
namespace {

std::vector<RectTransform*> LayoutChildren(const Transform* t) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < t->childCount(); ++i) {
        // Inactive children and plain Transforms are skipped here, so they take up neither room
        // nor a spacing gap.
        auto* rt = dynamic_cast<RectTransform*>(t->GetChild(i));
        if (rt && rt->gameObject()->activeSelf()) out.push_back(rt);
    }
    return out;
}

}  // namespace

Vector2 LayoutGroup::PreferredSize() const {
    float along = 0.0f, across = 0.0f;
    const auto children = LayoutChildren(transform());
    for (size_t i = 0; i < children.size(); ++i) {
        const Vector2 s = children[i]->size();
        along += _horizontal ? s.x : s.y;
        across = std::max(across, _horizontal ? s.y : s.x);
    }
    // Spacing lies only between children: three of them at spacing 10 add 20. The guard also keeps
    // the unsigned size() - 1 from wrapping when there are none.
    if (children.size() > 1) along += _spacing * static_cast<float>(children.size() - 1);
    return _horizontal ? Vector2{along + _padding.horizontal(), across + _padding.vertical()}
                       : Vector2{across + _padding.horizontal(), along + _padding.vertical()};
}

void LayoutGroup::Arrange() {
    auto* self = dynamic_cast<RectTransform*>(transform());
    if (!self) return;
    const auto children = LayoutChildren(self);
    const Vector2 own = self->size();
    const Vector2 preferred = PreferredSize();
    const int column = static_cast<int>(_child_alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(_child_alignment) / 3;     // 0 upper, 1 middle, 2 lower
    // Where the run of children starts along the main axis, from the upper left corner.
    const float free_along = _horizontal ? own.x - preferred.x : own.y - preferred.y;
    const float align_along = (_horizontal ? column : row) * 0.5f;
    // Free space is clamped at zero, so children that overflow start at the leading padding
    // instead of before it. With 100 units free and centre alignment the run starts 50 past the
    // padding.
    float cursor = (_horizontal ? _padding.left : _padding.top) + std::max(0.0f, free_along) * align_along;
    const float inner_across = _horizontal ? own.y - _padding.vertical() : own.x - _padding.horizontal();
    const float align_across = (_horizontal ? row : column) * 0.5f;

    for (RectTransform* c : children) {
        // With both anchors on one corner the parent adds nothing to the child's size, so size()
        // below equals its size delta and can be written back as one.
        c->setAnchorMin({0.0f, 1.0f});
        c->setAnchorMax({0.0f, 1.0f});
        Vector2 s = c->size();
        if (_expand_cross) {
            if (_horizontal)
                s.y = inner_across;
            else
                s.x = inner_across;
            c->setSizeDelta(s);
        }
        const Vector2 pv = c->pivot();
        if (_horizontal) {
            const float y = _padding.top + (inner_across - s.y) * align_across;
            // y counts down from the top edge while anchored positions count up, hence the minus.
            // The pivot is measured from the bottom, so y 10, height 40 and pivot 0.5 give -30.
            c->setAnchoredPosition({cursor + s.x * pv.x, -(y + s.y * (1.0f - pv.y))});
            cursor += s.x + _spacing;
        } else {
            const float x = _padding.left + (inner_across - s.x) * align_across;
            c->setAnchoredPosition({x + s.x * pv.x, -(cursor + s.y * (1.0f - pv.y))});
            cursor += s.y + _spacing;
        }
    }
}

void ContentSizeFitter::Fit() {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    const auto* group = GetComponent<LayoutGroup>();
    if (!rt || !group) return;
    const Vector2 preferred = group->PreferredSize();
    if (_horizontal) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred.x);
    if (_vertical) rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred.y);
}

}  // namespace hd
