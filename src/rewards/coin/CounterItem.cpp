/*
 * Plays a counter's show and hide tweens as two routines that exclude each other: starting one
 * ends the other, and asking again for the one already running returns at once.
 */
#include "rewards/coin/CounterItem.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/GameObject.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

Routine CounterItem::Initialize() {
    _tweens = TweenUtility::GetTweens(gameObject());
    TweenUtility::Pause(_tweens);
    co_return;
}

bool CounterItem::isOpen() const {
    return gameObject()->activeSelf();
}
bool CounterItem::isOpening() const {
    return Co::IsRun(_opening);
}
bool CounterItem::isClosing() const {
    return Co::IsRun(_closing);
}

Routine CounterItem::Open() {
    if (isOpening()) co_return;
    // The hide is ended first, so the two groups never animate the item together.
    if (isClosing()) Co::End(_closing);
    _opening = TweenUtility::PlayWhileEnd(_tweens, "item_in");
    co_yield _opening;
}

Routine CounterItem::Close() {
    if (isClosing()) co_return;
    if (isOpening()) Co::End(_opening);
    _closing = TweenUtility::PlayWhileEnd(_tweens, "item_out");
    co_yield _closing;
}
