#pragma once
#include <array>
#include <span>

#include "framework/menu/MenuBase.h"
#include "level/settings/GlobalEnums.h"
#include "platform/core/Ref.h"
#include "rewards/LevelFollowUp.h"
#include "rewards/prize/Item_PrizeBase.h"
#include "rewards/skin/Item_Parameterview.h"

class Item_Gift;
namespace hd {
class Button;
}

/// The gift box ("Canvas_GiftBox"), offered after levels 1, 5, 9, 13 ...: the first one free and
/// always coins; later ones for a video, a locked video skin while any is left, else coins; the
/// player may decline. Every gift is written to the record at once. Widgets: "Window/Gift" (the
/// box, an Item_Gift), "Window/Message" (hidden while the bonuses show), "Window/Parameter" (a won
/// skin's bonuses, shown with its tween group "in"), "Window/Buttons/Get", "GetFirst", "Next",
/// "NextButton". Main-thread only.
class Menu_GiftBox : public hd::ComponentT<Menu_GiftBox, NUK::MenuBase>, public LevelFollowUp {
public:
    static constexpr const char* kFileName = "Canvas_GiftBox";
    static constexpr int OPEN_FIRST = 1;
    static constexpr int OPEN_MIN = 5;
    static constexpr int OPEN_SPAN = 4;
    /// The draw index that stands for the free first gift.
    static constexpr int FIRST_INDEX = 100;
    /// Seconds before the decline button shows.
    static constexpr float kDeclineDelay = 2.0f;
    enum class eBottomButton : int { Get = 0, GetFirst = 1, Next = 2, NextButton = 3, Max = 4 };

    Menu_GiftBox() = default;
    // A clone binds its own buttons when it is initialised.
    Menu_GiftBox(const Menu_GiftBox& other) : hd::ComponentT<Menu_GiftBox, NUK::MenuBase>(other) {}

    static Menu_GiftBox* Rent();
    /// Whether the level `stage` brings a gift: 1, or from 5 on every fourth.
    static bool CheckTiming(int stage);
    /// A uniformly random skin of that kind the player does not own; 0 for none.
    static int GetSkin(eSkinReward find_type);

    NUK::Routine Initialize() override;
    /// After the level played at `played_stage`: closes at once unless it brings a gift; else
    /// shows the box.
    NUK::Routine OpenAfterLevel(int played_stage) override { return Show(played_stage, false); }
    NUK::Routine Open() override { return Open(false); }
    /// For the record's stage; closes at once on a level without a gift unless is_debug.
    NUK::Routine Open(bool is_debug);
    NUK::Routine DebugOpen() { return Open(true); }
    NUK::Routine Close() override;
    /// The video, then the gift.
    NUK::Routine GetGift();
    /// The free first gift.
    NUK::Routine GetFirstGift();
    /// The prize of the draw index (FIRST_INDEX: the first gift), shown and granted.
    NUK::Routine GetItem(int index);
    /// Shows the decline button after `wait` seconds, unless the gift was taken meanwhile.
    NUK::Routine ShowButton(float wait);

    void OnClickGet();
    void OnClickGetFirst();
    void OnClickNext();

    bool isButtonShown(eBottomButton which) const;
    /// Whether the won skin's bonuses are on show.
    bool isParameterShown() const;
    Item_Gift* gift() const;
    Item_Parameterview* parameterView() const { return _item_parameter.get(); }
    /// The prize of this visit (type None before one).
    const Item_PrizeBase::PrizeData& prize() const { return _prize; }

private:
    NUK::Routine Show(int stage, bool is_debug);
    hd::Button* Button(eBottomButton which) const;
    void ShowButtonNow(eBottomButton which, bool shown);
    void StartAction(NUK::Routine action);
    void ShowParameter(int skin_id);

    std::array<hd::Ref<hd::Button>, static_cast<int>(eBottomButton::Max)> _button;
    hd::Ref<Item_Gift> _gift_icon;
    hd::Ref<Item_Parameterview> _item_parameter;
    hd::Ref<hd::GameObject> _message;
    Item_PrizeBase::PrizeData _prize;
    bool _bound = false;
    NUK::Routine _action;
};
