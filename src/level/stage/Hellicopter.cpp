/*
 * Steers the helicopter by animator triggers: Setup places, shows and idles it, and
 * PlayGoalProduction later starts the lift-off.
 */
#include "level/stage/Hellicopter.h"

#include "platform/anim/Animator.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"

void Hellicopter::Awake() {
    if (!_animator) _animator = GetComponent<hd::Animator>();
}

// Points the copied handles at the clone's own parts instead of the source's.
void Hellicopter::OnCloned(const hd::CloneMap& map) {
    map.Remap(_animator);
    map.Remap(_target_transform);
}

void Hellicopter::SetTrigger(const char* trigger) {
    hd::Animator* animator = _animator.get();
    // Without an animator the helicopter still appears, just unanimated.
    if (!animator) return;
    // Only the last show asked for stays pending.
    animator->ResetAllTriggers();
    animator->SetTrigger(trigger);
}

void Hellicopter::Setup(hd::Vector3 goal_position) {
    transform()->setPosition(goal_position);
    gameObject()->SetActive(true);
    SetTrigger(kIdleTrigger);
}

void Hellicopter::PlayGoalProduction() {
    SetTrigger(kGoalTrigger);
}
