#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace hd {

/// Raises onClick when a press and release land on it while it is interactable.
class Button : public ComponentT<Button, Selectable>, public IPointerClickHandler {
public:
    Event<>& onClick() { return _on_click; }
    /// What a click does, for keys that press the button: raises onClick when interactable.
    void Press();
    void OnPointerClick(PointerEventData& e) override;

    /// What every press does before onClick, whichever screen the button is on: the game's tap
    /// sound, which the boot installs (null: nothing).
    using Feedback = void (*)();
    static void SetPressFeedback(Feedback feedback);
    static bool hasPressFeedback();

private:
    Event<> _on_click;
};

}  // namespace hd
