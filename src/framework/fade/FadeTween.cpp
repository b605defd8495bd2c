/*
 * Plays the tween groups of the object's tree, gathering the tweens once, on whichever comes first
 * of waking and fading.
 */
#include "framework/fade/FadeTween.h"

#include "framework/routine/Coroutine.h"
#include "platform/core/GameObject.h"

namespace NUK {

void FadeTween::Awake() {
    GatherTweens();
}

void FadeTween::GatherTweens() {
    // A flag rather than an empty-list test, so a tree without tweens is not searched again.
    if (_gathered) return;
    _gathered = true;
    _tweens = TweenUtility::GetTweens(gameObject());
}

Routine FadeTween::FadeStart() {
    GatherTweens();
    TweenUtility::Reset(_tweens, "", false, true);
    co_yield TweenUtility::PlayWhileEnd(_tweens, "start");
}

Routine FadeTween::FadeEnd() {
    GatherTweens();
    co_yield TweenUtility::PlayWhileEnd(_tweens, "end");
}

}  // namespace NUK
