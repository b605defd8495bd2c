/*
 * Switches a gift box between its closed and opened look. Setup puts it back to closed for a new
 * visit, and SetPrizeData then opens it on a prize. Both bind the layout's parts on first use, so
 * neither depends on an earlier set-up call.
 */
#include "rewards/gift/Item_Gift.h"

#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"

void Item_Gift::Bind() {
    if (_bound_box) return;
    _bound_box = true;
    hd::GameObject* root = gameObject();
    _close_box_icon = hd::BindChild<hd::GameObject>(root, "Closed");
    _open_box_icon = hd::BindChild<hd::GameObject>(root, "Opened");
    _open_effect = hd::BindChild<hd::GameObject>(root, "OpenEffect");
    _brightlies_effect = hd::BindChild<hd::GameObject>(root, "Glitter");
    _tweens = NUK::TweenUtility::GetTweens(root, "", true);
}

void Item_Gift::Setup() {
    Bind();
    Item_PrizeBase::Setup();
    // Needs Bind first, which fills the tween list.
    NUK::TweenUtility::Reset(_tweens, "", false, true);
    for (auto* go : {_open_box_icon.get(), _open_effect.get(), _brightlies_effect.get()})
        if (go) go->SetActive(false);
    if (_close_box_icon) _close_box_icon->SetActive(true);
}

void Item_Gift::SetPrizeData(const PrizeData& data) {
    Bind();
    Item_PrizeBase::SetPrizeData(data);
    // Only a skin plays this group; a coin prize gets the light effect alone.
    if (data.type == PrizeData::eRewardType::Skin) NUK::TweenUtility::Play(_tweens, "on_open_gift");
    NUK::TweenUtility::Play(_tweens, "light_effect");
    if (_close_box_icon) _close_box_icon->SetActive(false);
    for (auto* go : {_open_box_icon.get(), _open_effect.get(), _brightlies_effect.get()})
        if (go) go->SetActive(true);
}
