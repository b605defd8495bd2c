/*
 * Gives the reward screens a start point for flying coins, the middle of the screen when there is
 * no widget, and confetti they can wait for.
 */
#include "rewards/RewardScreen.h"

#include "framework/routine/Coroutine.h"
#include "platform/app/Screen.h"
#include "platform/core/Transform.h"
#include "rewards/coin/Item_Confetti.h"

hd::Vector2 RewardScreen::ScreenPoint(const hd::Transform* widget) {
    if (!widget) return {hd::Screen::width() * 0.5f, hd::Screen::height() * 0.5f};
    const hd::Vector3 p = widget->position();
    return {p.x, p.y};
}

NUK::Routine RewardScreen::Confetti() {
    if (Item_Confetti* confetti = Item_Confetti::Rent()) co_yield confetti->PlayWhileEnd();
}
