/*
 * Counts a race in by playing tween groups one after another, each with its sound, or plays the
 * last group alone when the count is skipped. Groups are reset after use, so the next race starts
 * from their first frame.
 */
#include "level/driver/Item_StartCount.h"

#include "framework/routine/Coroutine.h"
#include "level/settings/GameSounds.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"

void Item_StartCount::Awake() {
    _tweens = NUK::TweenUtility::GetTweens(gameObject(), "", true);
    if (_production) _production->SetActive(false);
    for (const char* group : GROUP_NAMES) NUK::TweenUtility::Reset(_tweens, group);
}

void Item_StartCount::OnCloned(const hd::CloneMap& map) {
    map.Remap(_production);
}

NUK::Routine Item_StartCount::StartCount(bool is_skip) {
    if (is_skip) {
        GameSounds::Play(GameSounds::kGo);
        co_yield NUK::TweenUtility::PlayWhileEnd(_tweens, "go");
        NUK::TweenUtility::Reset(_tweens, "go");
        co_return;
    }
    if (_production) _production->SetActive(true);
    for (const char* group : GROUP_NAMES) {
        // Compares pointers, not text, which works because group is itself an element of
        // GROUP_NAMES.
        GameSounds::Play(group == GROUP_NAMES.back() ? GameSounds::kGo : GameSounds::kCount);
        co_yield NUK::TweenUtility::PlayWhileEnd(_tweens, group);
        NUK::TweenUtility::Reset(_tweens, group);
    }
    if (_production) _production->SetActive(false);
}
