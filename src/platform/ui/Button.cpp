#include "platform/ui/Button.h"

namespace hd {

void Button::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) _on_click.Invoke();
}

}  // namespace hd
