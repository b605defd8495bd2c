#pragma once
#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace hd {

class RectTransform;

/// A value between minValue and maxValue (0 and 1 by default) shown by a fill rect stretched
/// to it and a handle placed at it; dragging on the slider sets it.
class Slider : public ComponentT<Slider, Selectable>,
               public IDragHandler,
               public IInitializePotentialDragHandler {
public:
    enum class eDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    float value() const { return _value; }
    /// Clamped to the range; raises onValueChanged when it changes.
    void setValue(float v);
    /// Sets the value without raising onValueChanged.
    void SetValueWithoutNotify(float v);
    float minValue() const { return _min; }
    float maxValue() const { return _max; }
    void setRange(float min, float max);
    float normalizedValue() const;
    eDirection direction() const { return _direction; }
    void setDirection(eDirection d);
    RectTransform* fillRect() const { return _fill_rect.get(); }
    void setFillRect(RectTransform* r);
    RectTransform* handleRect() const { return _handle_rect.get(); }
    void setHandleRect(RectTransform* r);
    Event<float>& onValueChanged() { return _on_value_changed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData&) override {}
    void OnCloned(const CloneMap& map) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void SetFromPointer(Vector2 screen);
    void UpdateVisuals();

    float _value = 0.0f;
    float _min = 0.0f, _max = 1.0f;
    eDirection _direction = eDirection::LeftToRight;
    Ref<RectTransform> _fill_rect;
    Ref<RectTransform> _handle_rect;
    Event<float> _on_value_changed;
};

}  // namespace hd
