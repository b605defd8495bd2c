#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "framework/menu/MenuBase.h"
#include "level/runner/PlayerCharacter.h"
#include "level/settings/GlobalEnums.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "rewards/skin/Item_BaseSkinPage.h"

namespace hd {
class Button;
class Graphic;
class RectTransform;
class Text;
}  // namespace hd
class Item_Parameterview;
class MainCameraController;

/// The skin list ("Canvas_SkinList"): one page per way of obtaining a skin (advertisement draws,
/// coins, chest and gift prizes), a tap previews a skin on the player's runner model (dark while
/// locked) and in the bonus pips; the coin page buys, the advertisement page draws a locked skin
/// for a video, and a video gives coins. Open() ends when the player has left the screen.
///
/// Layout paths: "Window/Pages" (the pages' window) › "Strip" › "Page" (the page template),
/// "Window/Header/RewardType", "Window/Bar/Dot" (indicator template with "select" and
/// "default"), "Parameter" (Item_Parameterview), "Window/Footer/Coin" with "Buy",
/// "Window/Footer/Ads" with "Draw", "Window/Footer/Prize", "Window/GetCoin" with "Face/Amount",
/// "Window/Arrows/Left" and "Right", "Back". Main-thread only.
class Menu_SkinList : public hd::ComponentT<Menu_SkinList, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_SkinList";
    static constexpr const char* kBackgroundName = "SkinListBackGround";
    /// Reward-type message of each page (eSkinReward order).
    static constexpr int kRewardTypeMessages[] = {332, 330, 331};
    /// Every this many preview changes, assets no longer used are released.
    static constexpr int kReleaseEvery = 5;

    /// Builds the pages once, then the base set-up.
    NUK::Routine Initialize() override;
    /// Shows the screen and runs it until the player leaves.
    NUK::Routine Open() override;

    /// The player's runner the preview dresses through its own skin models (handed in by its
    /// owner); leaving puts the worn skin back on it for the race. Without one the screen previews
    /// nothing on a model.
    void SetPreviewRunner(PlayerCharacter* runner);
    /// The main camera rig: the screen moves it to the skin view on opening and back on leaving;
    /// without one the camera stays.
    void SetCamera(MainCameraController* camera);

    /// Every page's SelectSkin; true when some page selected it.
    bool SelectSkin(int skin_id, bool is_reset);
    /// Some locked coin skin is affordable now.
    bool IsBuy() const;

    void OnClickRigthArrowButton();
    void OnClickLeftArrowButton();
    /// The draw and the coin video: ignored while a video action runs; input is blocked from the
    /// tap until the action has ended, so a second tap can never start a second reward.
    void OnClickRandomSkin();
    void OnClickGetCoin();
    void OnClickTitleBack();
    /// Buys the previewed coin skin (the price checked against the coins now).
    void OnClickBuy();
    /// Previews the skin (worn at once when owned).
    void OnClickSkinItem(int skin_id);

    int pageIndex() const { return _pageindex; }
    int previewSkinId() const { return _skin_id; }
    int skinChangedCount() const { return _skin_changed_count; }
    const std::vector<hd::Ref<Item_BaseSkinPage>>& pages() const { return _page_list; }
    Item_BaseSkinPage* Page(eSkinReward page) const;
    PlayerSkinLoader* previewLoader() { return _preview_runner ? &_preview_runner->SkinLoader() : nullptr; }
    bool isVideoActionRunning() const;
    /// Coins one video gives here.
    int adsGetCoinNum() const { return _AdsGetCoinNum; }
    void setAdsGetCoinNum(int coins) { _AdsGetCoinNum = coins; }
    float productionTime() const { return production_time; }
    void setProductionTime(float t) { production_time = t; }
    float selectWaitTime() const { return select_wait_time; }
    void setSelectWaitTime(float t) { select_wait_time = t; }

private:
    using ColorTable = std::vector<std::pair<hd::Ref<hd::Graphic>, hd::Color>>;

    void Bind();
    void Create();
    void Setup();
    void UpdateView();
    void UpdateRewardType();
    void UpdateButtons();
    void UpdatePagePos();
    int FindSelectPageIndex() const;
    float PageX(int index) const;
    float StripX() const;
    void SetStripX(float x);
    void ChangePreview(int skin_id, bool play_effect);
    static void ValidateUIColor(bool is_enable, hd::GameObject* target, ColorTable& table);
    void StartVideoAction(NUK::Routine action);

    NUK::Routine Execute();
    NUK::Routine OnClickArrowButton(int page);
    NUK::Routine RandomSkinAction();
    NUK::Routine GetCoinAction();
    NUK::Routine GetRandomSkin();
    NUK::Routine GetAdsCoin();
    NUK::Routine TitleBack();

    hd::Ref<hd::RectTransform> _page_parent_rect;
    hd::Ref<Item_BaseSkinPage> _page_origin;
    float _page_spacing = 40.0f;
    float _reposition_time = 0.5f;
    float _untouched_time = 0.0f;
    float _reposition_power = 0.1f;
    hd::Ref<hd::GameObject> _pagebar_origin;
    std::vector<hd::Ref<hd::GameObject>> _pagebar_list;
    hd::Ref<hd::Text> _rewardTypeText;
    hd::Ref<Item_Parameterview> _item_parameter;
    std::vector<hd::Ref<Item_BaseSkinPage>> _page_list;
    hd::Ref<hd::GameObject> _coinRewardObj;
    hd::Ref<hd::GameObject> _adsRewardObj;
    hd::Ref<hd::GameObject> _chestRewardObj;
    hd::Ref<hd::Text> _GetCoinText;
    hd::Ref<hd::Button> _buyButton;
    hd::Ref<hd::Button> _drawButton;
    int _AdsGetCoinNum = 100;
    hd::Ref<hd::Button> _leftArrow;
    hd::Ref<hd::Button> _rightArrow;
    float production_time = 3.0f;
    float select_wait_time = 0.2f;
    int _pageindex = 0;
    int _skin_id = 0;
    hd::Ref<hd::GameObject> _skin_list_background;
    ColorTable buy_button_ui_color_table;
    ColorTable random_button_ui_color_table;
    int _skin_changed_count = 0;
    std::vector<int> _looked_page_indicies;
    hd::Ref<PlayerCharacter> _preview_runner;
    hd::Ref<MainCameraController> _camera;
    NUK::Routine _video_action;
    NUK::Routine _arrow_action;
    bool _created = false;
};
