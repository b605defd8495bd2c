#pragma once
#include "platform/math/Vector2.h"

namespace hd {

/// Phases with the values the game's logic stores.
enum class eTouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger on the screen in this frame.
struct Touch {
    /// Small, stable while the finger stays down; the lowest free number when it lands.
    int fingerId = 0;
    Vector2 position;
    /// Movement since the last frame, pixels.
    Vector2 deltaPosition;
    eTouchPhase phase = eTouchPhase::Began;
};

}  // namespace hd
