#pragma once
#include <string_view>

#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "level/settings/GlobalEnums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"

namespace hd {
class GameObject;
class RectTransform;
class Text;
}  // namespace hd
class Menu_LevelUpDialog;
class SystemSaveData;

/// One parameter's button of the title's upgrade panel: its level, effect and the price of the
/// next level, lit ("enable") while coins pay it; a tap buys the level, or offers it for a video
/// when the coins fall short. Children: "Value", "Level" (texts), "Cost" with its text "Text" (the
/// price tag), "Max" (the top-level tag); the Button on its own object. Main-thread only.
class Item_ParameterButton : public hd::ComponentT<Item_ParameterButton> {
public:
    /// Delay of the level-up effects after the purchase.
    static constexpr float kEffectDelay = 0.3f;
    static constexpr int kLevelUpEffects[] = {201, 202};

    /// Binds the children and rents the level-up dialog ("Canvas_LevelUpDialog") once the
    /// three parameter tables are there.
    void Initialize();
    /// Level, effect, price and affordability from the record and the parameter's table; a level
    /// whose row is missing keeps what is shown.
    void UpdateInfo(bool level_up_after);
    /// The lit look while affordable; tappable below the top level; the texts.
    void DispUpdate();
    void TextUpdate();
    /// The record's level has reached the table's top level.
    bool IsLevelMax() const;
    /// Buys one level: with coins, the price checked against the coins at the tap; otherwise
    /// through the dialog, granted only for a video watched to its reward. Saved at once.
    NUK::Routine LevelUp();

    eParameter parameterType() const { return _parameter_type; }
    void setParameterType(eParameter type) { _parameter_type = type; }
    /// The largest level of the parameter's table (0 without one).
    static int MaxLevel(eParameter type);
    /// The record's level of the parameter.
    static int& LevelOf(SystemSaveData& record, eParameter type);
    /// "speed", "power", "technique".
    static std::string_view Name(eParameter type);

    int level() const { return _level; }
    int value() const { return _value; }
    int cost() const { return _cost; }
    bool isLevelUp() const { return _is_level_up; }
    hd::Button* button() const { return _button.get(); }

private:
    NUK::Routine PlayEffects();
    /// One level up (kept below the top level).
    void Raise();

    int _level = 0;
    int _value = 0;
    int _cost = 0;
    bool _is_level_up = false;
    eParameter _parameter_type = eParameter::None;
    hd::Ref<hd::Button> _button;
    hd::Ref<hd::Text> _value_text;
    hd::Ref<hd::Text> _level_text;
    hd::Ref<hd::Text> _cost_text;
    hd::Ref<hd::GameObject> _coin_root;
    hd::Ref<hd::GameObject> _max_object;
    NUK::TweenList _tweens;
    bool _tweens_gathered = false;
    hd::Ref<Menu_LevelUpDialog> _level_up_dialog;
};
