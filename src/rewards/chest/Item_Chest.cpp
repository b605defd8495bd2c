/*
 * Takes one chest from the tap to the shown prize. A tap locks the button and asks the menu to
 * open the chest; the menu picks the prize and calls PlayProduction, or refuses through the
 * callback. Initialize has to run before Setup, because it binds the widgets, the tweens and the
 * menu that the rest relies on.
 */
#include "rewards/chest/Item_Chest.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "rewards/chest/Menu_Chest.h"

void Item_Chest::Initialize(Menu_Chest* menu) {
    Item_PrizeBase::Initialize();
    _menu_chest = menu;
    hd::GameObject* root = gameObject();
    _button = GetComponent<hd::Button>();
    _chest_root = hd::BindChild<hd::GameObject>(root, "Closed");
    _chest_open_root = hd::BindChild<hd::GameObject>(root, "Opened");
    _tweens = NUK::TweenUtility::GetTweens(root, "", true);
    // The listener checks its reference first, so a click does nothing once the chest is gone.
    if (_button)
        _button->onClick().AddListener([self = hd::Ref<Item_Chest>(this)] {
            if (self) self->OnClick();
        });
}

void Item_Chest::Setup() {
    Item_PrizeBase::Setup();
    NUK::TweenUtility::Reset(_tweens, "", false, true);
    if (_chest_root) _chest_root->SetActive(true);
    if (_chest_open_root) _chest_open_root->SetActive(false);
    SetUsable(true);
}

bool Item_Chest::isUsable() const {
    return _button && _button->interactable();
}

void Item_Chest::SetUsable(bool usable) {
    if (_button) _button->setInteractable(usable);
}

bool Item_Chest::isOpened() const {
    return _chest_open_root && _chest_open_root->activeSelf();
}

void Item_Chest::OnClick() {
    if (!isUsable() || !_menu_chest) return;
    // Locked before the routine starts, so a second tap fails the isUsable test above.
    SetUsable(false);
    NUK::Co::Run(Click(), NUK::Co::eType::Update, _menu_chest->gameObject());
}

NUK::Routine Item_Chest::Click() {
    hd::Ref<Item_Chest> self = this;
    co_yield _menu_chest->PlayScratchProduction(this, [self](bool opened) {
        // Only a refusal unlocks the button; an opened chest stays locked until the next Setup.
        if (self && !opened) self->SetUsable(true);
    });
}

NUK::Routine Item_Chest::PlayProduction(PrizeData data) {
    SetPrizeData(data);
    // isOpened reads this object's active flag, so the chest counts as opened before its animation
    // has played.
    if (_chest_open_root) _chest_open_root->SetActive(true);
    if (_chest_root) _chest_root->SetActive(false);
    if (data.type == PrizeData::eRewardType::Skin) PlayDance();
    co_yield NUK::TweenUtility::PlayWhileEnd(_tweens, "on_open_chest");
}
