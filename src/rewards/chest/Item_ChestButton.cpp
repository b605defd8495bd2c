/*
 * Drives one button through hidden, shown, usable and clicked. ShowButton resets the state and
 * then waits for the flag that OnClick sets, so its end means the click has come.
 */
#include "rewards/chest/Item_ChestButton.h"

#include "framework/routine/Coroutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

void Item_ChestButton::Initialize() {
    // Setup calls this every time; the flag keeps the click listener from being added twice.
    if (_bound) return;
    _bound = true;
    _btn = GetComponent<hd::Button>();
    _tweens = NUK::TweenUtility::GetTweens(gameObject(), "", true);
    if (_btn)
        _btn->onClick().AddListener([self = hd::Ref<Item_ChestButton>(this)] {
            if (self) self->OnClick();
        });
}

void Item_ChestButton::Setup() {
    Initialize();
    gameObject()->SetActive(false);
    NUK::TweenUtility::Reset(_tweens, "", false, true);
    if (_btn) _btn->setInteractable(false);
    _is_click = false;
}

bool Item_ChestButton::isShown() const {
    return gameObject()->activeSelf();
}

void Item_ChestButton::HiddenButton() {
    gameObject()->SetActive(false);
}

void Item_ChestButton::OnClick() {
    if (_btn && _btn->interactable()) _is_click = true;
}

NUK::Routine Item_ChestButton::ShowButton(float wait) {
    Setup();
    // Counts down by frame time; a wait of 0 skips the loop.
    for (float left = wait; left > 0.0f; left -= hd::Time::deltaTime()) co_yield nullptr;
    gameObject()->SetActive(true);
    co_yield NUK::TweenUtility::PlayWhileEnd(_tweens);
    if (_btn) _btn->setInteractable(true);
    while (!_is_click) co_yield nullptr;
    // Hiding leaves the click flag set, so isClick still answers until the next Setup.
    HiddenButton();
}
