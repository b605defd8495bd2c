/*
 * Draws one skin's cell and changes that skin's ownership in the save record. Owned and new are
 * read from the record on each call, while the highlight flag _is_select is held in the cell
 * alone. BuySkin and RandomUnLock write the entry inside a callback handed to CoinPurchase and
 * then refresh the whole cell through SetUp. Initialize has to come first, as it sets the id by
 * which the entry is found.
 */
#include "rewards/skin/Item_SkinItem.h"

#include <fmt/format.h>

#include "data/save/SystemSaveData.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/CoinPurchase.h"
#include "rewards/skin/Item_SkinIcon.h"

void Item_SkinItem::Initialize(eSkinReward reward_type, int id, int cost, OnClickSkinItem on_click) {
    _skin_id = id;
    _skin_cost = cost;
    _reward_type = reward_type;
    hd::GameObject* root = gameObject();
    _button = root->GetComponent<hd::Button>();
    _coincost_obj = hd::BindChild<hd::GameObject>(root, "CoinCost");
    _coincost_text = hd::BindChild<hd::Text>(root, "CoinCost/text");
    _select_skin_image = hd::BindChild<hd::GameObject>(root, "Select");
    _lock_skin_image = hd::BindChild<hd::GameObject>(root, "Lock");
    _default_skin_image = hd::BindChild<hd::GameObject>(root, "Default");
    _notice_icon_object = hd::BindChild<hd::GameObject>(root, "Notice");
    _preview_frame = hd::BindChild<hd::GameObject>(root, "Preview");
    _icon = hd::BindChild<Item_SkinIcon>(root, "Icon");
    if (_coincost_text) _coincost_text->setText(fmt::format("{}", cost));
    // Each call adds another listener, so a second Initialize on the same item would make one tap
    // call on_click twice.
    if (_button && on_click) _button->onClick().AddListener([id, on_click] { on_click(id); });
    if (_icon) _icon->SetResource(CoinPurchase::Record().GetReourceIdFromMasterData(id));
}

SaveData_Skin& Item_SkinItem::Data() const {
    return CoinPurchase::Record().FindSkin(_skin_id);
}

// The pointer leads into skinList and may dangle once that list grows, so use it at once and do
// not keep it.
const SaveData_Skin* Item_SkinItem::Entry() const {
    // Looked up without FindSkin, which would record every skin merely shown.
    for (const SaveData_Skin& s : CoinPurchase::Record().skinList)
        if (s.id == _skin_id) return &s;
    return nullptr;
}

bool Item_SkinItem::isOpen() const {
    const SaveData_Skin* entry = Entry();
    return entry && entry->isOpen;
}

bool Item_SkinItem::isNew() const {
    const SaveData_Skin* entry = Entry();
    return entry && entry->isNew;
}

bool Item_SkinItem::IsBuyable() const {
    return _reward_type == eSkinReward::Coin && !isOpen() && _skin_cost != 0 && CoinPurchase::CanAfford(_skin_cost);
}

void Item_SkinItem::SetShown(const hd::Ref<hd::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

void Item_SkinItem::SetUp() {
    UpdateView();
    UpdateSkinIcon();
}

void Item_SkinItem::UpdateView() {
    UpdateButtonBG();
    SetShown(_coincost_obj, !isOpen() && _reward_type == eSkinReward::Coin);
}

// After this call just one of Select, Default and Lock is meant to show. A locked coin skin
// costing 500 shows Default with 800 coins and Lock with 300; a locked skin of another kind shows
// Lock whatever the coins.
void Item_SkinItem::UpdateButtonBG() {
    if (isOpen()) {
        SetShown(_notice_icon_object, isNew());
        SetShown(_lock_skin_image, false);
        SetShown(_select_skin_image, _is_select);
        SetShown(_default_skin_image, !_is_select);
        return;
    }
    SetShown(_notice_icon_object, false);
    SetShown(_select_skin_image, false);
    const bool affordable = _reward_type == eSkinReward::Coin && CoinPurchase::CanAfford(_skin_cost);
    SetShown(_default_skin_image, affordable);
    SetShown(_lock_skin_image, !affordable);
}

void Item_SkinItem::UpdateSkinIcon() {
    if (_icon) _icon->SetDark(!isOpen());
}

void Item_SkinItem::SkinChangeDataSave() {
    if (CoinPurchase::Wear(_skin_id)) CoinPurchase::Save();
}

bool Item_SkinItem::SelectSkin(bool is_reset) {
    if (!isOpen()) return false;
    // Only this cell's flag changes. Clearing the cell selected before is left to the page's
    // SelectSkin with is_reset.
    _is_select = !is_reset;
    if (!is_reset) SkinChangeDataSave();
    UpdateButtonBG();
    return true;
}

bool Item_SkinItem::BuySkin() {
    if (isOpen() || _reward_type != eSkinReward::Coin || _skin_cost == 0) return false;
    const bool bought = CoinPurchase::Pay(CoinPurchase::SkinName(_skin_id), _skin_cost, [this] {
        // Data() makes the entry if the skin has none yet, which Entry() does not do.
        SaveData_Skin& data = Data();
        data.isOpen = true;
        data.isNew = true;
        CoinPurchase::Wear(_skin_id);
    });
    SetUp();
    return bought;
}

void Item_SkinItem::RandomUnLock() {
    CoinPurchase::Grant(CoinPurchase::SkinName(_skin_id), [this] {
        SaveData_Skin& data = Data();
        data.isOpen = true;
        data.isNew = true;
        CoinPurchase::Wear(_skin_id);
    });
    SetUp();
}

void Item_SkinItem::SetPreviewed(bool is_previewed) {
    SetShown(_preview_frame, is_previewed && !isOpen());
}

// Touches the image alone and leaves _is_select as it is, so a locked cell can light up during the
// roulette. The next UpdateButtonBG puts the real state back.
void Item_SkinItem::RandomProductionSelect(bool is_select) {
    SetShown(_select_skin_image, is_select);
}

void Item_SkinItem::CloseNewFlag() {
    // isNew() is asked first because Data() would create an entry for a skin that has none.
    if (isNew()) Data().isNew = false;
    UpdateButtonBG();
}
