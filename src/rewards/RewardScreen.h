#pragma once
#include <string_view>

#include "framework/menu/ResourcePack.h"
#include "framework/routine/IRoutine.h"
#include "platform/math/Vector2.h"

namespace hd {
class Transform;
}

/// What the reward screens share. Main-thread only.
class RewardScreen {
public:
    /// The screen T rented from the resource pack by its canvas name; null without one.
    template <class T>
    static T* Rent() {
        NUK::ResourcePack* pack = NUK::ResourcePack::instance();
        return pack ? pack->Rent<T>(T::kFileName) : nullptr;
    }
    /// The screen point of a widget on a screen-space canvas (its world position); the screen's
    /// centre for none.
    static hd::Vector2 ScreenPoint(const hd::Transform* widget);
    /// Confetti over the screen; ends when it has played (at once without the confetti item).
    static NUK::Routine Confetti();
};
