/*
 * Installs a pointer source that reports the mouse position and button 0, and marks the pointer
 * present in each sample.
 */
#include "platform/ui/PointerFromInput.h"

#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace hd {

void UsePointerFromInput() {
    EventSystem::SetPointerSource([] {
        PointerSample s;
        const Vector3 p = Input::mousePosition();
        s.present = true;
        s.pressed = Input::GetMouseButton(0);
        s.position = {p.x, p.y};
        return s;
    });
}

}  // namespace hd
