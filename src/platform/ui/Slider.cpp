/*
 * Holds a value within a range and shows it through the anchors of a fill and a handle rect. The
 * setters, range changes and pointer input all go through Set, which clamps, redraws and
 * optionally notifies. SetFromPointer turns a position on the slider's rect into a value, and
 * UpdateVisuals turns the value back into anchors.
 */
#include "platform/ui/Slider.h"

#include "platform/core/CloneMap.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace hd {

void Slider::setValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    v = Mathf::Clamp(v, _min, _max);
    if (v == _value) {
        // An unchanged value may still need redrawing: 5 sits at 0.5 in a range of 0 to 10 but at
        // 0.25 once setRange makes it 0 to 20.
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) _on_value_changed.Invoke(_value);
}

void Slider::setRange(float min, float max) {
    _min = min;
    // A maximum below the minimum collapses the range to the minimum, for which normalizedValue
    // returns 0 instead of dividing by zero.
    _max = max > min ? max : min;
    Set(_value, true);
}

float Slider::normalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }

void Slider::setDirection(eDirection d) {
    _direction = d;
    UpdateVisuals();
}

void Slider::setFillRect(RectTransform* r) {
    _fill_rect = r;
    UpdateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    _handle_rect = r;
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool horizontal = _direction == eDirection::LeftToRight || _direction == eDirection::RightToLeft;
    const bool reversed = _direction == eDirection::RightToLeft || _direction == eDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = _fill_rect.get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        float& lo = axis == 0 ? min.x : min.y;
        float& hi = axis == 0 ? max.x : max.y;
        // The fill grows from the end where the value starts: at 0.3 it spans 0 to 0.3, or 0.7 to
        // 1 when reversed.
        if (reversed)
            lo = 1.0f - n;
        else
            hi = n;
        fill->setAnchorMin(min);
        fill->setAnchorMax(max);
    }
    if (RectTransform* handle = _handle_rect.get()) {
        Vector2 min = Vector2::zero(), max = Vector2::one();
        const float at = reversed ? 1.0f - n : n;
        (axis == 0 ? min.x : min.y) = at;
        (axis == 0 ? max.x : max.y) = at;
        handle->setAnchorMin(min);
        handle->setAnchorMax(max);
    }
}

void Slider::SetFromPointer(Vector2 screen) {
    auto* rt = dynamic_cast<RectTransform*>(transform());
    // OnDrag does no check of its own, so this one also stops a drag once the slider is disabled.
    if (!rt || !IsInteractable()) return;
    const Vector3 local = rt->InverseTransformPoint({screen.x, screen.y, 0.0f});
    const Rect r = rt->rect();
    const bool horizontal = _direction == eDirection::LeftToRight || _direction == eDirection::RightToLeft;
    float n = horizontal ? (r.width > 0 ? (local.x - r.xMin()) / r.width : 0.0f)
                         : (r.height > 0 ? (local.y - r.yMin()) / r.height : 0.0f);
    n = Mathf::Clamp01(n);
    // Pressing 50 units from the left of a 200 wide RightToLeft slider gives 0.25, flipped to
    // 0.75; a range of 0 to 10 then yields 7.5.
    if (_direction == eDirection::RightToLeft || _direction == eDirection::TopToBottom) n = 1.0f - n;
    setValue(Mathf::LerpUnclamped(_min, _max, n));
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.position); }

void Slider::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(_fill_rect);
    map.Remap(_handle_rect);
}

}  // namespace hd
