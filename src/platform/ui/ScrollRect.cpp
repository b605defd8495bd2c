/*
 * Moves a content rect from pointer drags and from its own velocity, writing each new position
 * through SetContentPosition. A potential drag stops the glide, OnBeginDrag stores where pointer
 * and content started, and OnDrag places the content relative to both. LateUpdate measures
 * velocity during the drag and spends it afterwards on gliding or springing back. Both share
 * CalculateOffset, which returns the correction that makes the content cover the view again, or
 * zero when it already does.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/CloneMap.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace hd {
namespace {

// Critically damped spring towards target (the classic game-programming smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smooth_time, float dt) {
    // The floor keeps omega finite when the smooth time is zero.
    smooth_time = std::max(0.0001f, smooth_time);
    const float omega = 2.0f / smooth_time;
    const float x = omega * dt;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float result = target + (change + temp) * exp;
    // When the step reaches past the target, the result is pinned there and the velocity drops to
    // zero, so the content does not swing about the edge.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = dt > 0.0f ? (result - target) / dt : 0.0f;
    }
    return result;
}

// Resistance of an elastic edge: the further out, the harder to pull.
float RubberDelta(float over, float view_size) {
    if (view_size <= 0.0f) return over;
    // The result grows with the pull but stays below view_size: 100 units out in a 200 unit view
    // gives about 43.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / view_size + 1.0f)) * view_size * Mathf::Sign(over);
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* v = _viewport.get()) return v;
    return dynamic_cast<RectTransform*>(transform());
}

Rect ScrollRect::ContentBounds() const {
    const RectTransform* content = _content.get();
    const RectTransform* view = viewport();
    if (!content || !view) return {};
    const auto corners = content->GetWorldCorners();
    Vector2 min{Mathf::Infinity, Mathf::Infinity}, max{-Mathf::Infinity, -Mathf::Infinity};
    for (const Vector3& w : corners) {
        // Corners are taken into the view's space, so the content's own scale and rotation count
        // towards its bounds.
        const Vector3 p = view->InverseTransformPoint(w);
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    // Content smaller than the view behaves as if it filled it, around its pivot.
    const Rect vr = view->rect();
    const Vector2 pv = content->pivot();
    const float ex = vr.width - (max.x - min.x), ey = vr.height - (max.y - min.y);
    if (ex > 0.0f) {
        min.x -= ex * pv.x;
        max.x += ex * (1.0f - pv.x);
    }
    // Content 100 high with pivot y 1 in a 300 high view grows 200 downwards and nothing upwards,
    // so it rests against the view's top.
    if (ey > 0.0f) {
        min.y -= ey * pv.y;
        max.y += ey * (1.0f - pv.y);
    }
    return Rect::MinMax(min.x, min.y, max.x, max.y);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    const RectTransform* view = viewport();
    if (_movement_type == eMovementType::Unrestricted || !view || !_content) return offset;
    const Rect b = ContentBounds();
    const Rect v = view->rect();
    if (_horizontal) {
        const float min = b.xMin() + delta.x, max = b.xMax() + delta.x;
        // ContentBounds is at least as large as the view, so a gap opens on one side at a time. A
        // view from 0 to 100 and content from 0 to 300 moved by 20 leave a gap of 20 on the left,
        // giving an offset of -20.
        if (min > v.xMin())
            offset.x = v.xMin() - min;
        else if (max < v.xMax())
            offset.x = v.xMax() - max;
    }
    if (_vertical) {
        const float min = b.yMin() + delta.y, max = b.yMax() + delta.y;
        if (max < v.yMax())
            offset.y = v.yMax() - max;
        else if (min > v.yMin())
            offset.y = v.yMin() - min;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* content = _content.get();
    if (!content) return;
    const Vector2 old = content->anchoredPosition();
    if (!_horizontal) p.x = old.x;
    if (!_vertical) p.y = old.y;
    // Listeners hear only of real moves; a drag along a locked axis ends here because that axis
    // was just reset.
    if (p == old) return;
    content->setAnchoredPosition(p);
    _on_value_changed.Invoke(p);
}

Vector2 ScrollRect::LocalPointer(Vector2 screen) const {
    const RectTransform* view = viewport();
    const Vector3 p = view ? view->InverseTransformPoint({screen.x, screen.y, 0.0f}) : Vector3{screen.x, screen.y, 0};
    return {p.x, p.y};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = Vector2::zero(); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!_content) return;
    // From the press, so the content stays under the finger across the drag threshold.
    _pointer_start = LocalPointer(e.pressPosition);
    _content_start = _content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* content = _content.get();
    if (!_dragging || !content) return;
    // Worked out from the drag's start instead of added up frame by frame, so the edge resistance
    // does not accumulate.
    Vector2 position = _content_start + (LocalPointer(e.position) - _pointer_start);
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // This puts the content exactly at the edge; the elastic case then lets it back out by the
    // damped distance only.
    position += offset;
    if (_movement_type == eMovementType::Elastic) {
        const Rect v = viewport()->rect();
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, v.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, v.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnDisable() {
    // Left set, the flag would keep LateUpdate from gliding or springing back once the view is
    // enabled again.
    _dragging = false;
    _velocity = Vector2::zero();
}

void ScrollRect::LateUpdate() {
    RectTransform* content = _content.get();
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    const Vector2 offset = CalculateOffset(Vector2::zero());
    if (!_dragging && (offset != Vector2::zero() || _velocity != Vector2::zero()) && dt > 0.0f) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& p = axis == 0 ? position.x : position.y;
            float& v = axis == 0 ? _velocity.x : _velocity.y;
            const float off = axis == 0 ? offset.x : offset.y;
            if (_movement_type == eMovementType::Elastic && off != 0.0f) {
                // The spring takes over the glide's velocity, so content that coasts past an edge
                // slows down and returns without a jump.
                p = SmoothDamp(p, p + off, v, _elasticity, dt);
                if (std::abs(v) < 1.0f) v = 0.0f;
            } else if (_inertia) {
                // Raising the rate to dt makes the decay independent of frame rate: at 0.135, two
                // half-second steps each keep about 0.367, together 0.135.
                v *= std::pow(_deceleration_rate, dt);
                if (std::abs(v) < 1.0f) v = 0.0f;
                p += v * dt;
            } else {
                v = 0.0f;
            }
        }
        // The content has not moved yet, so the planned step is passed as the delta and corrected
        // before it is shown.
        if (_movement_type == eMovementType::Clamped)
            position += CalculateOffset(position - content->anchoredPosition());
        SetContentPosition(position);
    }
    if (_dragging && _inertia && dt > 0.0f) {
        const Vector2 moved = (content->anchoredPosition() - _previous_position) / dt;
        // Blends in part of the newest speed, a fifth at dt 0.02, so one jerky frame does not
        // decide the release velocity.
        _velocity = Vector2::Lerp(_velocity, moved, dt * 10.0f);
    }
    // Stored on idle frames too, so the first frame of a drag does not measure movement from long
    // before.
    _previous_position = content->anchoredPosition();
}

void ScrollRect::OnCloned(const CloneMap& map) {
    map.Remap(_content);
    map.Remap(_viewport);
}

}  // namespace hd
