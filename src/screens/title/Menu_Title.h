#pragma once
#include <string>
#include <vector>

#include "framework/menu/MenuBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/coin/Menu_Coin.h"
#include "screens/option/Item_Option.h"
#include "screens/parameter/Item_Parameter.h"

class MainCameraController;

/// The hub between levels ("Canvas_Title"), shown over the next stage: the level, the player's
/// name, the parameter panel, a boost offer after a lost level, the free-spin countdown, the
/// new-skin mark, and buttons for skins, the spin, the options and other games; a tap on the start
/// area leaves for the level. Screens it opens (in-game menu, skin list, spin, come-back) are
/// rented by canvas name; one that is not in the pack does nothing visible. The level just played
/// has been settled and saved by the result or failure screen: opening never settles it again.
/// The back key with nothing over the title asks whether to quit. Main-thread only.
class Menu_Title : public hd::ComponentT<Menu_Title, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_Title";
    /// Message ids of the quit question (title and text).
    static constexpr int kQuitTitleMessage = 3;
    static constexpr int kQuitTextMessage = 4;
    /// The paths of objects shown only from level 2 on, and of the first-upgrade hint of level 2.
    static const std::vector<std::string>& DeactivateOn1Tutorial();
    static const std::vector<std::string>& ActivateOn2Tutorial();

    Menu_Title() = default;
    // A clone binds its own widgets when it is initialised.
    Menu_Title(const Menu_Title& other) : hd::ComponentT<Menu_Title, NUK::MenuBase>(other) {}

    /// The screen of the resource pack; null when the pack has none.
    static Menu_Title* Rent();
    /// The spin countdown text for `remaining_ticks` (100 ns units) as hh:mm:ss; hours go past 24.
    static std::string FormatCountdown(std::int64_t remaining_ticks);
    /// Today's login stamp, year × 10000 + month × 100 + day, of local ticks.
    static int DayStamp(std::int64_t local_ticks);

    /// The base set-up, the bindings, the parameter panel, the in-game menu, the coin counter and
    /// the main camera's rig (none if absent).
    NUK::Routine Initialize() override;
    /// Opens for the coming level: saves the login day, follows a changed level count, saves,
    /// sets up the panel, opens the in-game menu and the coin counter, fades in and opens; with
    /// is_first (the first opening of a run) the come-back screen follows. Reported as
    /// {"event":"title","stage","coins"}.
    NUK::Routine Open(bool is_first);
    /// Stops the start-area loop, takes the boost offer away and closes, input blocked meanwhile.
    NUK::Routine Close() override;

    /// Button handlers; each starts the routine that does the work.
    void OnClickToIngame();
    void OnClickBoost();
    /// A tap on the parameter panel's button of `parameter`.
    void OnClickParameter(eParameter parameter);
    void OnClickSkin();
    void OnClickSpin();
    void OnClickOption();
    void OnClickOptionClose();
    void OnClickOtherGame();
    /// The name field's edit ended with `text`.
    void OnEndEditUsername(const std::string& text);

    /// The boost was granted for the coming level.
    bool IsBoosted() const { return _is_boosted; }
    Item_Option* itemOption() const { return _item_option.get(); }
    /// The parameter panel (the child "Parameter"), or null when the layout has none.
    Item_Parameter* itemParameter() const { return _item_parameter.get(); }
    hd::InputField* usernameField() const { return _username_field.get(); }
    hd::Text* levelText() const { return _level_text.get(); }
    hd::Text* spinIntervalText() const { return _spin_interval_text.get(); }
    hd::GameObject* notifySpinObject() const { return _notify_spin_obj.get(); }
    hd::GameObject* skinNoticeObject() const { return _skin_notice_ico_object.get(); }
    hd::GameObject* boostEnabled() const { return _boost_button_enabled.get(); }
    hd::GameObject* boostDisabled() const { return _boost_button_disabled.get(); }
    /// Whether a routine started by a handler is still running.
    bool isBusy() const;

private:
    NUK::Routine ToIngame();
    NUK::Routine Boost();
    NUK::Routine Parameter(eParameter parameter);
    NUK::Routine Skin();
    NUK::Routine Spin();
    NUK::Routine Option();
    NUK::Routine OtherGame();
    NUK::Routine AskToQuit();
    NUK::Routine FrameLoop();
    /// Whether anything but the overlays (coins, ads) is open over the title, or it is busy.
    bool IsCovered() const;
    void UpdateSpinInterval();
    void UpdateNewSkinMark();
    void UpdateLevelText();
    void Bind(const char* path, void (Menu_Title::*handler)());
    NUK::Routine Start(NUK::Routine routine);

    bool _bound = false;
    hd::Ref<Item_Option> _item_option;
    hd::Ref<hd::Text> _spin_interval_text;
    hd::Ref<hd::GameObject> _notify_spin_obj;
    hd::Ref<hd::InputField> _username_field;
    hd::Ref<hd::GameObject> _boost_button_enabled;
    hd::Ref<hd::GameObject> _boost_button_disabled;
    hd::Ref<hd::GameObject> _skin_notice_ico_object;
    hd::Ref<hd::GameObject> _backdrop;
    hd::Ref<hd::Text> _level_text;
    std::vector<hd::Ref<hd::GameObject>> _deactivate_on_1_tutorial;
    std::vector<hd::Ref<hd::GameObject>> _activate_on_2_tutorial;
    hd::Ref<NUK::MenuBase> _menu_in_game;
    hd::Ref<Menu_Coin> _menu_coin;
    hd::Ref<MainCameraController> _camera_controller;
    hd::Ref<Item_Parameter> _item_parameter;
    NUK::Routine _handler;
    NUK::Routine _frame_loop;
    bool _is_boosted = false;
};
