#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventData.h"

namespace hd {

class Graphic;

/// Tints for the states of a selectable widget.
struct ColorBlock {
    Color normalColor = Color::white();
    Color pressedColor = Color::FromBytes(200, 200, 200);
    Color disabledColor = Color::FromBytes(200, 200, 200, 128);
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

/// Base of widgets that react to the pointer: interactable or not (also through canvas
/// groups), pressed or not, shown by tinting a target graphic.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    enum class eTransition { None = 0, ColorTint = 1 };

    bool interactable() const { return _interactable; }
    void setInteractable(bool v);
    /// Own flag and every canvas group above.
    bool IsInteractable() const;
    eTransition transition() const { return _transition; }
    void setTransition(eTransition t) { _transition = t; }
    const ColorBlock& colors() const { return _colors; }
    void setColors(const ColorBlock& c) { _colors = c; }
    Graphic* targetGraphic() const { return _target_graphic.get(); }
    void setTargetGraphic(Graphic* g) { _target_graphic = g; }
    bool isPressed() const { return _pressed; }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnCloned(const CloneMap& map) override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

private:
    enum class eState { Normal, Pressed, Disabled };
    eState CurrentState() const;
    void ApplyState(bool instant);

    bool _interactable = true;
    eTransition _transition = eTransition::ColorTint;
    ColorBlock _colors;
    Ref<Graphic> _target_graphic;
    bool _pressed = false;
    eState _shown = eState::Normal;
};

}  // namespace hd
