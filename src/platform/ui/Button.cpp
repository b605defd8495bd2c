/*
 * Clicks and key presses share Press, which does nothing unless the button is interactable, then
 * runs the feedback function common to all buttons, if set, before this button's own listeners.
 */
#include "platform/ui/Button.h"

#include "platform/core/ProcessState.h"

namespace hd {
namespace {

Button::Feedback g_feedback = nullptr;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/ui/Button", [] { g_feedback = nullptr; });

}  // namespace

void Button::SetPressFeedback(Feedback feedback) {
    g_feedback = feedback;
}

bool Button::hasPressFeedback() {
    return g_feedback != nullptr;
}

void Button::Press() {
    if (!IsInteractable()) return;
    if (g_feedback) g_feedback();
    _on_click.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace hd
