/*
 * Runs a banner through its entry tweens, a hold and its exit tweens. Play sets the played mark
 * but does not test it, so a caller that wants the banner once per race checks isPlay() first.
 */
#include "level/driver/Item_IngameDialog.h"

#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {

constexpr float kHold = 1.0f;

}  // namespace

void Item_IngameDialog::Awake() {
    _tweens = NUK::TweenUtility::GetTweens(gameObject(), "", true);
}

// The banner's children carry it, so the routine on this object keeps running while it is hidden.
void Item_IngameDialog::Show(bool show) {
    hd::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) t->GetChild(i)->gameObject()->SetActive(show);
}

// Both groups are reset because a race may end while either is partly played.
void Item_IngameDialog::SetUp() {
    _is_play = false;
    NUK::TweenUtility::Reset(_tweens, "in");
    NUK::TweenUtility::Reset(_tweens, "out");
    Show(false);
}

NUK::Routine Item_IngameDialog::Play() {
    _is_play = true;
    Show(true);
    co_yield NUK::TweenUtility::PlayWhileEnd(_tweens, "in");
    co_yield NUK::Wait::Seconds(kHold);
    co_yield NUK::TweenUtility::PlayWhileEnd(_tweens, "out");
}
