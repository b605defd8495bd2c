/*
 * Shakes a node with a routine that sets random offsets from its starting position and restores
 * that position at the end.
 */
#include "framework/tween/Shake.h"

#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"

namespace NUK {
namespace {

Routine ShakeRoutine(hd::Ref<hd::Transform> target, float duration, float interval, hd::Vector2 range) {
    hd::Transform* t = target.get();
    if (!t) co_return;
    // Each offset is added to this fixed position, so offsets do not add up over the passes.
    const hd::Vector3 origin = t->localPosition();
    const float start = hd::Time::time();
    while (hd::Time::time() - start < duration) {
        // The node may be destroyed during the waits below, so the pointer is fetched again on
        // each pass.
        t = target.get();
        if (!t) co_return;
        t->setLocalPosition(origin + hd::Vector3{hd::Random::Range(0.0f, range.x), hd::Random::Range(0.0f, range.y), 0.0f});
        co_yield Wait::Seconds(interval);
        co_yield nullptr;
    }
    if (hd::Transform* end = target.get()) end->setLocalPosition(origin);
}

}  // namespace

Routine Shake::Play(hd::Transform* target, float duration, float interval, hd::Vector2 range) {
    return ShakeRoutine(target, duration, interval, range);
}

}  // namespace NUK
