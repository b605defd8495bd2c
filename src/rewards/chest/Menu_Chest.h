#pragma once
#include <array>
#include <functional>
#include <span>
#include <vector>

#include "framework/menu/MenuBase.h"
#include "level/settings/GlobalEnums.h"
#include "platform/core/Ref.h"
#include "rewards/LevelFollowUp.h"
#include "rewards/prize/Item_PrizeBase.h"

class Item_Chest;
class Item_ChestButton;

/// The chest screen ("Canvas_Chest"), shown after a level while the player holds the full
/// number of keys: three closed chests and the best prize on offer above them. A key opens one
/// chest; after that a video refills the keys for another, up to all three. Prizes are coins or
/// chest skins, the first two chest skins of a player fixed. Every prize and key change is
/// written to the record at once. Open() lasts the whole visit.
/// Widgets under "Window": "Chests/Chest0".."Chest2" (Item_Chest), "Best" (Item_PrizeBase),
/// "Instruction", "Buttons" with "Get", "NoThanks", "Next" (Item_ChestButton), "Keys" with
/// "Key0".. (each a "Full" look). Tween groups "bottom_in", "best_reward", "key{j}_lost",
/// "key{j}_get". Main-thread only.
class Menu_Chest : public hd::ComponentT<Menu_Chest, NUK::MenuBase>, public LevelFollowUp {
public:
    static constexpr const char* kFileName = "Canvas_Chest";
    static constexpr int ITEM_COUNT_MAX = 3;
    static constexpr int SCRATCH_COUNT_MAX = 1;
    /// Skin given only as the last chest skin left.
    static constexpr int kLastSkinId = 15;
    enum class eBottomButton : int { Get = 0, NoThanks = 1, Next = 2, Max = 3 };
    using PrizeData = Item_PrizeBase::PrizeData;

    Menu_Chest() = default;
    // A clone binds its own chests when it is initialised.
    Menu_Chest(const Menu_Chest& other) : hd::ComponentT<Menu_Chest, NUK::MenuBase>(other) {}

    static Menu_Chest* Rent();
    /// A uniformly random chest skin of that kind the player does not own; with more than one
    /// candidate, kLastSkinId is left out. 0 for none.
    static int GetSkin(eSkinReward find_type);
    /// The prizes of a visit: 0 the best (the fixed first or second chest skin, another chest
    /// skin, else the largest coin prize), 1 and 2 coins by the chest lottery.
    static std::vector<PrizeData> FillPrizes(bool& is_first);

    NUK::Routine Initialize() override;
    /// Nothing while the keys are not full; otherwise the visit, turn by turn, to its end.
    NUK::Routine Open() override;
    /// Open(): the keys alone decide, whatever the level.
    NUK::Routine OpenAfterLevel(int) override { return Open(); }
    NUK::Routine Close() override;
    /// The player chose `chest`: refused (result(false)) when this turn's key is spent; else the
    /// chest's prize is decided, granted, a key spent, and the chest opened (result(true)).
    NUK::Routine PlayScratchProduction(Item_Chest* chest, std::function<void(bool)> result);

    int scratchCount() const { return _scratch_count; }
    int scratchCountTotal() const { return _scratch_count_total; }
    bool isFinish() const { return _is_finish; }
    /// The prizes still in the closed chests; 0 is the best one while it is left.
    const std::vector<PrizeData>& lotteryData() const { return _lottery_data; }
    /// Prizes opened in this visit, in order.
    const std::vector<PrizeData>& openedPrizes() const { return _opened; }
    Item_Chest* chest(int index) const;
    Item_ChestButton* bottomButton(eBottomButton which) const;

private:
    NUK::Routine Execute();
    NUK::Routine TurnLoop();
    NUK::Routine RefillKeys();
    /// Which of the remaining prizes the n-th chest of the visit holds.
    int PickPrize(int n) const;
    /// Grants the prize and writes the record (with the key just spent).
    void GetItem(const PrizeData& prize, hd::Vector2 coin_from);
    void ShowKeys(int keys);
    bool isAnyChestPlaying() const;

    std::array<hd::Ref<Item_Chest>, ITEM_COUNT_MAX> _item_prizes;
    std::array<hd::Ref<Item_ChestButton>, static_cast<int>(eBottomButton::Max)> _bottom_btn_param;
    hd::Ref<hd::GameObject> _button_root, _key_count_root, _select_where_to_cut;
    hd::Ref<Item_PrizeBase> _best_reward;
    std::vector<hd::Ref<hd::GameObject>> _key_full;
    int _scratch_count = 0;
    int _scratch_count_total = 0;
    int _scratch_reset_count = 1;
    bool _is_finish = false;
    bool _is_first = false;
    int _opend_skin_count = 0;
    std::vector<PrizeData> _lottery_data;
    std::vector<PrizeData> _opened;
    NUK::Routine _play_scratch_production;
    bool _bound = false;
};
