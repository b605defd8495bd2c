#include "platform/ui/Button.h"

namespace hd {

void Button::Press() {
    if (IsInteractable()) _on_click.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

}  // namespace hd
