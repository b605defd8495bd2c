#pragma once
#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

namespace hd {

/// One raw input happening, in screen pixels from the lower-left corner.
struct InputEvent {
    enum class eType {
        PointerDown,
        PointerMove,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        KeyDown,
        KeyUp
    };
    eType type = eType::PointerMove;
    /// Mouse button (0 primary) for pointer events, the platform's finger id for touch events.
    long long id = 0;
    Vector2 position;
    eKeyCode key = eKeyCode::None;
};

}  // namespace hd
