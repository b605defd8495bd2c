#pragma once
// Routines a window test's observer yields to pace itself by the screens it photographs.
#include "framework/menu/MenuBase.h"
#include "framework/routine/Coroutine.h"

/// Waits `n` frames.
inline NUK::Routine WaitFrames(int n) {
    for (int i = 0; i < n; ++i) co_yield nullptr;
}

/// Waits until `menu` is open, no longer moving and taking input, then six frames more for its
/// last tweens to come to rest.
inline NUK::Routine UntilSettled(const NUK::MenuBase* menu) {
    while (!menu->isOpen() || menu->isOpening() || menu->IsBlockInput()) co_yield nullptr;
    co_yield WaitFrames(6);
}
