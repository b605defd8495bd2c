/*
 * Derives one of three states from the interactable and pressed flags and fades the matching tint
 * onto the target graphic. Pointer events and enabling apply the state directly; Update compares
 * it with the last one applied and so picks up changes made elsewhere, such as in a canvas group.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace hd {

void Selectable::setInteractable(bool v) {
    _interactable = v;
    // Drops the press, so the widget does not come back pressed when made interactable again.
    if (!v) _pressed = false;
}

bool Selectable::IsInteractable() const { return _interactable && CanvasGroup::InteractableFor(gameObject()); }

Selectable::eState Selectable::CurrentState() const {
    if (!IsInteractable()) return eState::Disabled;
    return _pressed ? eState::Pressed : eState::Normal;
}

void Selectable::ApplyState(bool instant) {
    // Recorded even when there is nothing to tint, otherwise Update would call this every frame.
    _shown = CurrentState();
    Graphic* g = _target_graphic.get();
    if (!g || _transition != eTransition::ColorTint) return;
    Color c = _shown == eState::Pressed ? _colors.pressedColor
              : _shown == eState::Disabled ? _colors.disabledColor
                                           : _colors.normalColor;
    c = c * _colors.colorMultiplier;
    g->CrossFadeColor(c, instant ? 0.0f : _colors.fadeDuration);
}

void Selectable::Awake() {
    if (!_target_graphic) _target_graphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(true); }

void Selectable::OnDisable() {
    _pressed = false;
    ApplyState(true);
}

void Selectable::Update() {
    if (CurrentState() != _shown) ApplyState(false);
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    _pressed = true;
    ApplyState(false);
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pressed = false;
    ApplyState(false);
}

void Selectable::OnCloned(const CloneMap& map) { map.Remap(_target_graphic); }

}  // namespace hd
