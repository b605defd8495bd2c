#pragma once
#include "framework/menu/MenuBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/coin/Menu_Coin.h"

/// The won level ("Canvas_Result"; after every bonus level too): the reward, paid into the coins
/// when it opens together with the level's settlement and a save, a bonus spin that multiplies it,
/// and on leaving the flying coins, the follow-up screens, an interstitial at its rhythm and the
/// title. Follow-up screens ("Canvas_NewGimmick" after a normal level, "Canvas_Chest",
/// "Canvas_GiftBox", "Canvas_NewSkin") are rented by name and opened for the level just played
/// (LevelFollowUp); one with nothing to show does not open, so its wait ends at once.
/// Main-thread only.
class Menu_Result : public hd::ComponentT<Menu_Result, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_Result";
    enum class eResultType : int { None = -1, Normal = 0, Bonus = 1, Max = 2 };
    /// Seconds of the reward's count after a bonus spin.
    static constexpr float COUNTUP_TIME = 1.0f;
    /// Message ids: the level label and the multiplier label.
    static constexpr int kLevelMessage = 90;
    static constexpr int kMagnificationMessage = 89;
    /// The follow-up screens, in the order they come; the first only after a normal level.
    static constexpr const char* kFollowUps[] = {"Canvas_NewGimmick", "Canvas_Chest", "Canvas_GiftBox",
                                                 "Canvas_NewSkin"};

    Menu_Result() = default;
    // A clone binds its own widgets when it is initialised.
    Menu_Result(const Menu_Result& other) : hd::ComponentT<Menu_Result, NUK::MenuBase>(other) {}

    /// The screen of the resource pack; null when the pack has none.
    static Menu_Result* Rent();
    /// The reward text `t` seconds into a count from `before` to `after` (the integer part of
    /// the straight line, `after` from COUNTUP_TIME on).
    static int CountUpValue(int before, int after, float t);

    /// The base set-up, the bindings and the coin counter.
    NUK::Routine Initialize() override;
    /// Shows the result of the level just played and pays `coin`: the stage's exit is reported,
    /// the coins are added, the level settled (a normal level advances the stage, a bonus level is
    /// marked played) and the record saved, all in the first step. Reported as
    /// {"event":"result","type","stage","coins"}.
    NUK::Routine Open(eResultType type, int coin);
    /// The leave sequence, ending with the title's opening.
    NUK::Routine Close() override;
    void OnClickBonus();
    void OnClickNext();

    eResultType type() const { return _type; }
    /// The level the result is for (the stage before it was advanced).
    int playedStage() const { return _played_stage; }
    int addCoin() const { return _add_coin; }
    int prevCoin() const { return _prev_coin; }
    hd::Text* coinNumText() const { return _coin_num.get(); }
    hd::Text* levelText() const { return _normal_level_text.get(); }
    hd::Text* magnificationText() const { return _magnification_text.get(); }
    hd::GameObject* bonusButton() const { return _bonus_button_object.get(); }
    hd::GameObject* nextButton() const { return _next_button_object.get(); }
    hd::GameObject* rewardRoot() const { return _reward_root.get(); }

private:
    NUK::Routine Bonus();
    NUK::Routine AnimateCoinNum(int before_num, int after_num);
    void SetCoinText(int value);

    bool _bound = false;
    hd::Ref<hd::GameObject> _normal_title_object;
    hd::Ref<hd::GameObject> _bonus_title_object;
    hd::Ref<hd::Text> _normal_level_text;
    hd::Ref<hd::Text> _coin_num;
    hd::Ref<hd::Transform> _coin_icon_transform;
    hd::Ref<hd::GameObject> _bonus_button_object;
    hd::Ref<hd::GameObject> _reward_root;
    hd::Ref<hd::GameObject> _next_button_object;
    hd::Ref<hd::Text> _magnification_text;
    hd::Ref<Menu_Coin> _menu_coin;
    NUK::Routine _handler;
    eResultType _type = eResultType::None;
    int _played_stage = 0;
    int _add_coin = 0;
    int _prev_coin = 0;
};
