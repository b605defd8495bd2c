#pragma once
#include <functional>

#include "level/settings/GlobalEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "rewards/skin/Item_SkinIcon.h"

namespace hd {
class GameObject;
class Text;
}  // namespace hd
class SaveData_Skin;

/// One skin's cell of a skin page: its figure ("Icon", Item_SkinIcon, dark while locked), the
/// backgrounds "Default", "Select" and "Lock", the frame "Preview" (a locked skin being tried on
/// the runner), the price tag "CoinCost" with its text "text"
/// (coin skins not owned), the new mark "Notice" and the Button on its own object. It keeps the
/// skin's id and looks its progress entry up each time (the record's list may grow); a skin only
/// shown gets no entry. Main-thread only.
class Item_SkinItem : public hd::ComponentT<Item_SkinItem> {
public:
    using OnClickSkinItem = std::function<void(int skin_id)>;

    /// Binds the children, writes the price, makes a tap call on_click(skinID) and colours the figure.
    void Initialize(eSkinReward reward_type, int id, int cost, OnClickSkinItem on_click);
    /// Refreshes from the record: price tag, backgrounds, new mark and the figure's dark look.
    void SetUp();
    void UpdateView();
    void UpdateButtonBG();
    void UpdateSkinIcon();
    /// Makes the skin the worn one, saved when that changed it.
    void SkinChangeDataSave();
    /// Owned: highlighted unless is_reset (and worn and saved when not is_reset), true. Locked:
    /// false, nothing changes.
    bool SelectSkin(bool is_reset);
    /// Buys a coin skin not yet owned, the price checked against the coins now: owned, new and
    /// worn, saved and reported. False when owned already, not a coin skin, free or unaffordable.
    bool BuySkin();
    /// The draw's win: owned, new and worn, saved and reported (no coins).
    void RandomUnLock();
    /// Frames the cell while its locked skin is tried on the runner (owned ones are selected instead).
    void SetPreviewed(bool is_previewed);
    /// The roulette's highlight.
    void RandomProductionSelect(bool is_select);
    /// Not yet looked at: the new mark goes (in memory, written with the next save).
    void CloseNewFlag();

    int skinID() const { return _skin_id; }
    int skinCost() const { return _skin_cost; }
    eSkinReward rewardType() const { return _reward_type; }
    bool isSelect() const { return _is_select; }
    /// Owned in the record.
    bool isOpen() const;
    bool isNew() const;
    /// A coin skin, not owned, with a price above 0 that the coins pay now.
    bool IsBuyable() const;
    Item_SkinIcon* icon() const { return _icon.get(); }
    hd::Button* button() const { return _button.get(); }

private:
    /// The skin's entry, made when missing (for changes).
    SaveData_Skin& Data() const;
    /// The skin's entry, or null.
    const SaveData_Skin* Entry() const;
    void SetShown(const hd::Ref<hd::GameObject>& go, bool shown);

    int _skin_id = 0;
    int _skin_cost = 0;
    eSkinReward _reward_type = eSkinReward::Coin;
    bool _is_select = false;
    hd::Ref<hd::Button> _button;
    hd::Ref<hd::GameObject> _coincost_obj;
    hd::Ref<hd::Text> _coincost_text;
    hd::Ref<hd::GameObject> _select_skin_image;
    hd::Ref<hd::GameObject> _lock_skin_image;
    hd::Ref<hd::GameObject> _default_skin_image;
    hd::Ref<hd::GameObject> _notice_icon_object;
    hd::Ref<hd::GameObject> _preview_frame;
    hd::Ref<Item_SkinIcon> _icon;
};
