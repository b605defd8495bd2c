#pragma once
#include <optional>
#include <vector>

#include "data/masterdata/MasterData_Skin.h"
#include "dialogs/DialogBase.h"
#include "platform/core/Ref.h"
#include "rewards/LevelFollowUp.h"
#include "rewards/prize/Item_SkinModel.h"

namespace hd {
class Text;
}
class Item_Parameterview;

/// The new-skin offer after a level ("Canvas_NewSkin"): the cheapest locked coin skin the coins
/// pay, each skin at most once per run, bought at once ("Window/Buttons/Get", its price
/// "Window/Buttons/Get/Face/Price") or declined ("Window/Buttons/Later"); the skin on a runner
/// model "Window/Stage/Model" (dark until bought, dancing once the offer is up) and its bonuses
/// "Window/Parameter". The result screen opens it last and waits while it is open. Main-thread only.
class Menu_NewSkin : public hd::ComponentT<Menu_NewSkin, DialogBase>, public LevelFollowUp {
public:
    static constexpr const char* kFileName = "Canvas_NewSkin";
    /// Offers start from this stage.
    static constexpr int kFirstStage = 2;

    NUK::Routine Initialize() override;
    /// Open(GetSkin()); the flag changes nothing.
    NUK::Routine Open(bool is_played_ads);
    /// Offers that skin; without one nothing is shown and the routine ends at once.
    NUK::Routine Open(std::optional<MasterData_Skin::Skin> master);
    NUK::Routine Open() override { return Open(GetSkin()); }
    /// Closes and gives the model back.
    NUK::Routine Close() override;
    /// Open(GetSkin(played_stage)).
    NUK::Routine OpenAfterLevel(int played_stage) override { return Open(GetSkin(played_stage)); }
    /// The offer after the level played at `stage`: none below kFirstStage; else among the locked
    /// coin skins not yet offered in this run whose price the coins pay, the cheapest (of equal
    /// prices the last in table order).
    std::optional<MasterData_Skin::Skin> GetSkin(int stage) const;
    /// GetSkin for the record's stage.
    std::optional<MasterData_Skin::Skin> GetSkin() const;
    void Setup(const MasterData_Skin::Skin& data);
    /// Buys the skin on offer (the price checked against the coins now), counts the coins down at
    /// once and closes. Ignored while a purchase runs or the offer is not settled.
    void OnClickGet();
    /// Declines: closes.
    void OnClickNext();

    const std::optional<MasterData_Skin::Skin>& target() const { return _target_master_data; }
    const std::vector<int>& notificationIds() const { return _notification_ids; }
    bool isBuying() const;
    Item_SkinModel* skinModel() const { return _skin_model.get(); }

private:
    NUK::Routine Buy();
    void ShowButtons(bool shown);

    hd::Ref<hd::GameObject> _get_button;
    hd::Ref<hd::GameObject> _later_button;
    hd::Ref<Item_SkinModel> _skin_model;
    hd::Ref<hd::Text> _coin_num;
    hd::Ref<Item_Parameterview> _item_parameter;
    std::vector<int> _notification_ids;
    std::optional<MasterData_Skin::Skin> _target_master_data;
    NUK::Routine _buying;
    bool _bound = false;
};
