#pragma once
#include <vector>

#include "framework/routine/IRoutine.h"
#include "level/settings/GlobalEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "rewards/skin/Item_SkinItem.h"

namespace hd {
class RectTransform;
}

/// One page of the skin list: every skin of one way of obtaining it (rewardIndex), in skin-table
/// order, as a scrolling grid of Item_SkinItem copied from the template
/// "Scroll/Viewport/Content/Item". Main-thread only.
class Item_BaseSkinPage : public hd::ComponentT<Item_BaseSkinPage> {
public:
    /// Cells a grid row holds.
    static constexpr int kColumns = 3;
    /// Space around and between cells, in canvas units.
    static constexpr float kCellGap = 24.0f;

    /// Makes one item per skin-table row of that kind, lays them out and hides the template.
    void Initialize(eSkinReward page, Item_SkinItem::OnClickSkinItem on_click);
    /// Every item refreshed from the record.
    void SetUp();
    /// UpdateView on every item.
    void UpdataPageView();
    /// Deselects the page's items, then the item of that id buys and is selected. False when the
    /// page has no such item or it was not bought.
    bool BuySkin(int skin_id);
    /// skin_id != 0: that item is a buyable coin skin; 0: any item is.
    bool IsBuySkin(int skin_id) const;
    /// is_reset: every highlighted item other than skin_id goes plain (false). Otherwise the
    /// item of that id is selected and its answer returned (false when absent).
    bool SelectSkin(int skin_id, bool is_reset);
    /// Some skin of the page is not owned yet.
    bool IsRandomUnLock() const;
    /// The draw: the roulette over the locked skins, then a win chosen apart from where it
    /// stopped (any locked skin but the first in page order, unless that is the last); owned,
    /// worn and saved. Nothing when every skin is owned (selectedItem then stays null).
    NUK::Routine RandomUnLock(float production_time, float select_wait_time);
    /// The highlight jumps to a random other candidate every select_wait_time seconds until
    /// production_time; none with fewer than two candidates.
    NUK::Routine RandomUnLockProduction(std::vector<Item_SkinItem*> candidates, float production_time,
                                        float select_wait_time);
    /// The only item, or a uniformly random one of the others.
    static Item_SkinItem* LotterySkinItem(const std::vector<Item_SkinItem*>& list, const Item_SkinItem* skin_item);
    /// Clears the new marks of the page's skins.
    void CloseNewFlag();

    eSkinReward rewardIndex() const { return _reward_index; }
    Item_SkinItem* selectedItem() const { return _selected_item.get(); }
    const std::vector<hd::Ref<Item_SkinItem>>& items() const { return _item_list; }
    Item_SkinItem* Find(int skin_id) const;
    /// Roulette highlight jumps of the last draw.
    int productionSteps() const { return _production_steps; }

private:
    void LayOut(hd::RectTransform* item_template);

    eSkinReward _reward_index = eSkinReward::Coin;
    std::vector<hd::Ref<Item_SkinItem>> _item_list;
    hd::Ref<Item_SkinItem> _selected_item;
    int _production_steps = 0;
};
