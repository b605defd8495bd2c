#pragma once
// Routines a window test's observer yields to pace itself by the screens it photographs, and the
// state they wait for.
#include "framework/menu/MenuBase.h"
#include "framework/routine/Coroutine.h"

/// Open, no longer moving, and taking input.
inline bool Settled(const NUK::MenuBase* menu) {
    return menu->isOpen() && !menu->isOpening() && !menu->IsBlockInput();
}

/// Waits `n` frames.
inline NUK::Routine WaitFrames(int n) {
    for (int i = 0; i < n; ++i) co_yield nullptr;
}

/// Waits until `menu` is open, no longer moving and taking input, then six frames more for its
/// last tweens to come to rest.
inline NUK::Routine UntilSettled(const NUK::MenuBase* menu) {
    while (!Settled(menu)) co_yield nullptr;
    co_yield WaitFrames(6);
}
