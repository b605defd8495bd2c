/*
 * Finds tweens in an object tree and runs commands on those of one group. GetTweens builds a list
 * of references through Collect, and the other commands take such a list and pass a small action
 * to Each, which does the filtering. PlayWhileEnd differs in that its work goes on after the call,
 * so PlayAndWait keeps its own copies of the list and the group name.
 */
#include "framework/tween/TweenUtility.h"

#include <string>

#include "framework/routine/Coroutine.h"
#include "platform/core/GameObject.h"

namespace NUK {
namespace {

bool InGroup(const Tween& t, std::string_view group) { return group.empty() || t.groupName() == group; }

// Calls f on each live tween of the group, in list order. The list is walked in place, so f must
// not add to it or remove from it.
template <class F>
void Each(const TweenList& tweens, std::string_view group, F&& f) {
    for (const auto& ref : tweens)
        if (Tween* t = ref.get(); t && InGroup(*t, group)) f(*t);
}

// Depth first: an object's own tweens come before those of its children. The active flag is tested
// on the child before descending, which is why the root is never tested.
void Collect(hd::GameObject* go, std::string_view group, bool include_inactive, TweenList& out) {
    std::vector<Tween*> own;
    go->GetComponents(own);
    for (Tween* t : own)
        if (InGroup(*t, group)) out.emplace_back(t);
    const hd::Transform* tr = go->transform();
    for (int i = 0; i < tr->childCount(); ++i) {
        hd::GameObject* child = tr->GetChild(i)->gameObject();
        if (include_inactive || child->activeSelf()) Collect(child, group, include_inactive, out);
    }
}

// An enabled tween on an inactive object does not count, so switching an object off cannot hold up
// the wait in PlayAndWait.
bool AnyPlaying(const TweenList& tweens) {
    for (const auto& ref : tweens)
        if (Tween* t = ref.get(); t && t->enabled() && t->gameObject()->activeInHierarchy()) return true;
    return false;
}

// The list and the name are taken by value because they must live in the coroutine frame across
// suspensions.
Routine PlayAndWait(TweenList tweens, std::string group, bool is_reverse) {
    // The members are fixed here, so a later change of a tween's group name does not alter what is
    // waited for.
    TweenList selected;
    Each(tweens, group, [&](Tween& t) { selected.emplace_back(&t); });
    if (selected.empty()) co_return;
    for (const auto& ref : selected)
        if (Tween* t = ref.get()) t->Play(is_reverse);
    // Suspends once before the first test, so even tweens that are already over take one step.
    co_yield nullptr;
    while (AnyPlaying(selected)) co_yield nullptr;
}

}  // namespace

TweenList TweenUtility::GetTweens(hd::GameObject* root, std::string_view group, bool include_inactive) {
    TweenList out;
    if (root) Collect(root, group, include_inactive, out);
    return out;
}

void TweenUtility::Play(const TweenList& tweens, std::string_view group, bool is_reverse) {
    Each(tweens, group, [&](Tween& t) { t.Play(is_reverse); });
}

void TweenUtility::Reset(const TweenList& tweens, std::string_view group, bool is_reverse, bool is_force_pause) {
    Each(tweens, group, [&](Tween& t) {
        // Reset comes first so that the forced pause has the last say on the enabled flag.
        t.Reset(is_reverse);
        if (is_force_pause) t.setEnabled(false);
    });
}

void TweenUtility::Pause(const TweenList& tweens, std::string_view group) {
    Each(tweens, group, [](Tween& t) { t.setEnabled(false); });
}

void TweenUtility::Resume(const TweenList& tweens, std::string_view group, bool is_reverse) {
    Each(tweens, group, [&](Tween& t) {
        // The direction is set before enabling, so whatever enabling sets off already sees the new
        // one.
        t.setIsReverse(is_reverse);
        t.setEnabled(true);
    });
}

bool TweenUtility::IsPlaying(const TweenList& tweens, std::string_view group) {
    bool playing = false;
    Each(tweens, group, [&](Tween& t) {
        // An enabled tween on a switched-off object gives true for the empty name but false when
        // its group is named.
        if (t.enabled() && (group.empty() || t.gameObject()->activeInHierarchy())) playing = true;
    });
    return playing;
}

Routine TweenUtility::PlayWhileEnd(const TweenList& tweens, std::string_view group, bool is_reverse) {
    // The view is copied into a string, since the characters behind it may be gone when the
    // routine resumes.
    return PlayAndWait(tweens, std::string(group), is_reverse);
}

void TweenUtility::SetDuration(const TweenList& tweens, float duration, std::string_view group) {
    const float stored = !group.empty() && duration <= 0.0f ? 0.01f : duration;
    Each(tweens, group, [&](Tween& t) { t.setDuration(stored); });
}

void TweenUtility::ForEach(const TweenList& tweens, const std::function<void(Tween&)>& action,
                           std::string_view group) {
    // The action must not be empty, as calling an empty std::function throws.
    Each(tweens, group, [&](Tween& t) { action(t); });
}

}  // namespace NUK
