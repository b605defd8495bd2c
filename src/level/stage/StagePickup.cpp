/*
 * Runs the life of a stage pickup: Start sets the idle tween going, and the first touch on the
 * player's layer stops the tweens and hands over to the subclass.
 */
#include "level/stage/StagePickup.h"

#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

void StagePickup::Start() {
    if (_tween.empty()) _tween = NUK::TweenUtility::GetTweens(gameObject());
    NUK::TweenUtility::Pause(_tween);
    NUK::TweenUtility::Play(_tween, "start");
}

void StagePickup::OnTriggerEnter(hd::Collider* other) {
    if (_is_taken || !other ||
        other->gameObject()->layer() != static_cast<int>(GameConstant::eLayer::Player1))
        return;
    // Set before OnPickup runs, so a further trigger entry is already refused while the pickup is
    // being shown.
    _is_taken = true;
    NUK::TweenUtility::Pause(_tween);
    OnPickup();
}
