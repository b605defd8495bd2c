/*
 * Runs the hub screen between levels as a set of coroutines. Initialize binds the widgets, then
 * Open brings the save record up to date, fills the screen, fades it in and starts FrameLoop,
 * which refreshes the spin countdown and answers the back key until the screen closes. Most taps
 * go through Start into the one shared _handler slot, so a second tap is dropped while the first
 * is still working; parameter purchases and closing the option panel run outside it. Leaving goes
 * through ToIngame, which closes the title before it launches the level. The progress record is
 * shared by reference with the save holder, so edits stay in memory until SystemSave.
 */
#include "screens/title/Menu_Title.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/haptics/Haptics.h"
#include "data/save/SaveDataHolder.h"
#include "dialogs/DialogBase.h"
#include "dialogs/Menu_Common.h"
#include "dialogs/Menu_Error.h"
#include "framework/fade/FadeManager.h"
#include "framework/menu/MenuManager.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/camera/MainCameraController.h"
#include "level/settings/GameConstant.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/DateTime.h"
#include "platform/core/Log.h"
#include "platform/device/Url.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "rewards/comeback/Menu_ComeBack.h"
#include "screens/ScreenButton.h"
#include "screens/ScreenSeams.h"
#include "screens/result/LevelEnd.h"
#include "screens/result/LevelSettlement.h"
#include "screens/title/PlayerName.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

namespace {

// Message ids of OtherGame's two dialogs: the first three fill the OK-only notice, the last two
// the question that may open the link.
constexpr int kOtherGamesTitle = 1;
constexpr int kOtherGamesText = 2;
constexpr int kOtherGamesOk = 37;
constexpr int kStoreTitle = 5;
constexpr int kStoreText = 6;
constexpr std::int64_t kTicksPerDay = 864'000'000'000;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr std::int64_t kEpochDays = 719'162;
// Screens drawn over the title that never take the pointer.
constexpr std::string_view kOverlays[] = {"Canvas_Coin", "Canvas_CoinEffect", "Canvas_Ads", "Item_Confetti"};

// Hands out the holder's own record, not a copy: a write through it counts at once but reaches
// storage only with a later SystemSave.
SystemSaveData& Record() {
    return SaveDataHolder::instance()->system_data;
}

// Null when there is no pack, so callers test the result before opening it. The screen comes back
// as the base type, so it is opened through the base Open without arguments.
NUK::MenuBase* RentScreen(const char* name) {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<NUK::MenuBase>(name) : nullptr;
}

// Cuts one trailing "(Clone)", 7 characters, so that a rented "Canvas_Coin(Clone)" matches
// "Canvas_Coin" in kOverlays. The result is a view into the caller's string and must not outlive
// it.
std::string_view BaseName(std::string_view name) {
    if (name.ends_with("(Clone)")) name.remove_suffix(7);
    return name;
}

}  // namespace

// Built on the first call and shared afterwards. The paths are relative to the title's root; Open
// shows these objects only when the stage is above 1.
const std::vector<std::string>& Menu_Title::DeactivateOn1Tutorial() {
    static const std::vector<std::string> paths = {"Parameter", "Top/SkinButton", "Top/SpinButton"};
    return paths;
}

const std::vector<std::string>& Menu_Title::ActivateOn2Tutorial() {
    static const std::vector<std::string> paths = {"UpgradeHint"};
    return paths;
}

Menu_Title* Menu_Title::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_Title>(kFileName) : nullptr;
}

// Whole seconds only: the division drops the fraction, and a negative wait is clamped to 00:00:00.
// The hours are not wrapped at a day, so 90061 seconds give 25:01:01.
std::string Menu_Title::FormatCountdown(std::int64_t remaining_ticks) {
    const std::int64_t seconds = std::max<std::int64_t>(0, remaining_ticks / hd::DateTime::kTicksPerSecond);
    return fmt::format("{:02}:{:02}:{:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

// Counts years from 1 March, which puts the leap day at the end of the year. For 2024-02-29, z is
// 739250, era 5, doe 8765, yoe 23, doy 365 and mp 11; that gives day 29, month 2, year 23 + 2000 +
// 1, and the stamp 20240229.
int Menu_Title::DayStamp(std::int64_t local_ticks) {
    // Howard Hinnant's days-to-civil conversion.
    const std::int64_t z = local_ticks / kTicksPerDay - kEpochDays + 719'468;
    // Division truncates toward zero, so a negative z is shifted first to round down; doe then
    // stays within 0 to 146096.
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are numbered from March here: 0 to 9 are March to December, 10 and 11 are January and
    // February of the next civil year, hence the added year below.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return static_cast<int>(year * 10000 + month * 100 + day);
}

// The listener keeps a Ref and tests it on each tap, so the handler is not called on a title that
// no longer exists.
void Menu_Title::Bind(const char* path, void (Menu_Title::*handler)()) {
    ScreenButton::Bind(gameObject(), path, [self = hd::Ref<Menu_Title>(this), handler] {
        if (self) (self.get()->*handler)();
    });
}

Routine Menu_Title::Initialize() {
    co_yield MenuBase::Initialize();
    // The bindings are made once per instance. A second pass would add every listener again and
    // put the tutorial objects into their lists twice.
    if (!_bound) {
        _bound = true;
        hd::GameObject* root = gameObject();
        _item_option = hd::BindChild<Item_Option>(root, "Option");
        _spin_interval_text = hd::BindChild<hd::Text>(root, "Top/SpinButton/Countdown");
        _notify_spin_obj = hd::BindChild<hd::GameObject>(root, "Top/SpinButton/Notice");
        _username_field = hd::BindChild<hd::InputField>(root, "Top/Name");
        _boost_button_enabled = hd::BindChild<hd::GameObject>(root, "Boost/Enabled");
        _boost_button_disabled = hd::BindChild<hd::GameObject>(root, "Boost/Disabled");
        _skin_notice_ico_object = hd::BindChild<hd::GameObject>(root, "Top/SkinButton/Notice");
        _backdrop = hd::BindChild<hd::GameObject>(root, "Backdrop");
        _level_text = hd::BindChild<hd::Text>(root, "Top/Level/Value");
        // Paths the layout lacks are left out, so the lists hold only objects that were found.
        for (const std::string& path : DeactivateOn1Tutorial())
            if (auto* go = hd::BindChild<hd::GameObject>(root, path))
                _deactivate_on_1_tutorial.emplace_back(go);
        for (const std::string& path : ActivateOn2Tutorial())
            if (auto* go = hd::BindChild<hd::GameObject>(root, path))
                _activate_on_2_tutorial.emplace_back(go);
        Bind("NextTap", &Menu_Title::OnClickToIngame);
        Bind("Boost/Enabled", &Menu_Title::OnClickBoost);
        Bind("Top/SkinButton", &Menu_Title::OnClickSkin);
        Bind("Top/SpinButton", &Menu_Title::OnClickSpin);
        Bind("Top/OptionButton", &Menu_Title::OnClickOption);
        Bind("Top/OtherGameButton", &Menu_Title::OnClickOtherGame);
        Bind("OptionCloser", &Menu_Title::OnClickOptionClose);
        auto self = hd::Ref<Menu_Title>(this);
        if (_username_field)
            _username_field->onEndEdit().AddListener([self](const std::string& text) {
                if (self) self->OnEndEditUsername(text);
            });
        // The panel's taps come here: the title hides the upgrade hint and follows the purchase.
        _item_parameter = root->GetComponentInChildren<Item_Parameter>(true);
        if (_item_parameter)
            _item_parameter->Initialize([self](eParameter parameter) {
                if (self) self->OnClickParameter(parameter);
            });
    }
    // Outside the guard on purpose of order: the screens and the camera rig are looked up again on
    // every initialisation, and each may be null.
    _menu_in_game = RentScreen("Canvas_InGame");
    _menu_coin = Menu_Coin::Rent();
    // The rig the in-game menu brought ("MainCameraRoot", a clone): the main camera's parent.
    hd::Camera* camera = hd::Camera::main();
    _camera_controller = camera ? camera->gameObject()->GetComponentInParent<MainCameraController>() : nullptr;
}

// Covers only what runs in _handler: the routines given to Start, the way into the level and the
// quit question. Purchases and the back key's or closer's folding of the option panel do not
// count.
bool Menu_Title::isBusy() const {
    return Co::IsRun(_handler);
}

void Menu_Title::UpdateLevelText() {
    if (_level_text) _level_text->setText(LevelEnd::LevelNumber());
}

// Shows either the countdown or the notice, not both. With an interval of 3600 seconds, 600
// seconds left read 00:10:00, while 0 or 7200 seconds left count as due and light the notice.
void Menu_Title::UpdateSpinInterval() {
    const std::int64_t remaining = Record().day_later_ticks - hd::DateTime::NowTicks();
    // A wait longer than the spin interval means the clock was set back: the spin is due.
    const std::int64_t longest =
        static_cast<std::int64_t>(GameConstant::settings().DaylySpinSpanSec) * hd::DateTime::kTicksPerSecond;
    const bool waiting = remaining > 0 && remaining <= longest;
    if (_spin_interval_text) {
        _spin_interval_text->gameObject()->SetActive(waiting);
        if (waiting) _spin_interval_text->setText(FormatCountdown(remaining));
    }
    if (_notify_spin_obj) _notify_spin_obj->SetActive(!waiting);
}

// Called again after whatever may have changed the skins. The tween is started only when a new
// skin exists; hiding the mark does not stop it.
void Menu_Title::UpdateNewSkinMark() {
    const auto& skins = Record().skinList;
    const bool any_new =
        std::any_of(skins.begin(), skins.end(), [](const SaveData_Skin& s) { return s.isNew; });
    if (_skin_notice_ico_object) _skin_notice_ico_object->SetActive(any_new);
    if (any_new) TweenUtility::Play(tweens(), "notice");
}

// Input stays blocked from the first step until everything, including the come-back screen, has
// finished. The record is updated and saved before the widgets that depend on it are filled.
Routine Menu_Title::Open(bool is_first) {
    SetBlockInput(true);
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    const int today = DayStamp(hd::DateTime::NowTicks());
    if (today != record.last_login_day) record.last_login_day = today;

    UpdateSpinInterval();
    if (_username_field) _username_field->setText(record.username);
    // Must come before the save and the level text, so that both reflect the stage as this call
    // leaves it.
    LevelSettlement::FollowLevelCount(record);
    record.setInStageCoinNum(0);
    holder->SystemSave();
    if (holder->resutl() != SaveDataHolder::eResult::Success)
        hd::Log::Error("Title", "the progress record could not be saved; play goes on with it in memory");
    UpdateLevelText();

    UpdateNewSkinMark();
    // The backdrop stands in for the in-game menu and is shown only when that screen is absent.
    if (_backdrop) _backdrop->SetActive(!_menu_in_game);
    // Built before the yield: g++ 12 evaluates both arms of a conditional inside a co_yield.
    Routine stage;
    // If a screen is absent its routine stays empty, and both are still handed to the same wait.
    if (_menu_in_game) stage = _menu_in_game->Open();
    Routine coins;
    if (_menu_coin) coins = _menu_coin->Open(Menu_Coin::eMode::Coin);
    co_yield Co::Run(Co::eType::Update, stage, coins);

    // Resets the tweens before any is played; a Play placed above this line would be undone.
    TweenUtility::Reset(tweens(), "", false, true);
    // After the reset, which would stop the affordable buttons' glow: the panel is in this tree.
    if (_item_parameter) _item_parameter->SetUp();
    // A boost holds until the next opening: the flag is cleared and the buttons return to the
    // unclaimed state each time.
    _is_boosted = false;
    if (_boost_button_enabled) _boost_button_enabled->SetActive(true);
    if (_boost_button_disabled) _boost_button_disabled->SetActive(false);
    TweenUtility::Pause(tweens(), "boost_out");
    TweenUtility::Reset(tweens(), "boost_in", false, true);
    TweenUtility::Play(tweens(), "notice");
    TweenUtility::Play(tweens(), "next_loop");

    for (auto& go : _deactivate_on_1_tutorial)
        if (go) go->SetActive(record.stage > 1);
    TweenUtility::Reset(tweens(), "level_1_to_2", record.stage > 1, false);
    // The hint needs both conditions: stage 2 with speed_level 1 shows it, stage 2 with
    // speed_level 2 or stage 3 does not. Parameter hides it at the first tap on the panel.
    for (auto& go : _activate_on_2_tutorial)
        if (go) go->SetActive(record.stage == 2 && record.speed_level < 2);
    TweenUtility::Play(tweens(), "level2");

    // The fade is lifted only now, after the texts, buttons and tutorial objects have been set, so
    // the player does not see them change.
    co_yield NUK::FadeManager::instance()->FadeEnd(NUK::FadeManager::eFadeType::Color);
    co_yield MenuBase::Open();
    if (record.isLosed) TweenUtility::Play(tweens(), "boost_in");
    hd::EventLog::Emit("title", {{"stage", record.stage}, {"coins", record.coinNum()}});

    if (is_first) {
        // Shown only for a real absence; it clears and writes the leave time itself.
        co_yield Menu_ComeBack::OpenAtStart();
        // The come-back screen may have changed skins or coins, so the mark and the upgrade
        // buttons are refreshed.
        UpdateNewSkinMark();
        if (_item_parameter) _item_parameter->UpdateItem();
    }
    // The loop ends as soon as isOpen() is false, so it has to start after MenuBase::Open. The
    // check keeps a reopened title from running two loops.
    SetBlockInput(false);
    if (!Co::IsRun(_frame_loop)) _frame_loop = Co::Run(FrameLoop(), Co::eType::Update, gameObject());
}

// Takes the boost offer out under the same isLosed condition that brought it in. Input is released
// at the end, which also undoes the block set by ToIngame.
Routine Menu_Title::Close() {
    TweenUtility::Pause(tweens(), "next_loop");
    SetBlockInput(true);
    if (Record().isLosed) TweenUtility::Play(tweens(), "boost_out");
    co_yield MenuBase::Close();
    SetBlockInput(false);
}

// Decides whether the title may answer the back key. Its own state is tested first, then the
// active root canvases; one covers the title only if it carries an open menu that is not in
// kOverlays.
bool Menu_Title::IsCovered() const {
    if (IsBlockInput() || isBusy() || isOpening() || isClosing()) return true;
    const hd::Canvas* own = canvas();
    const int order = own ? own->sortingOrder() : 0;
    for (hd::Canvas* c : hd::Canvas::ActiveRootCanvases()) {
        // A canvas with the same sorting order counts as lying over the title: with the title at
        // 10, a dialog at 10 covers it and one at 9 does not.
        if (c == own || c->sortingOrder() < order) continue;
        const auto* menu = c->gameObject()->GetComponent<NUK::MenuBase>();
        if (!menu || !menu->isOpen()) continue;
        const std::string_view name = BaseName(c->gameObject()->name());
        if (std::find(std::begin(kOverlays), std::end(kOverlays), name) == std::end(kOverlays)) return true;
    }
    return false;
}

Routine Menu_Title::FrameLoop() {
    while (isOpen()) {
        UpdateSpinInterval();
        // Dialogs watch the back key themselves; only a title with nothing over it asks to quit.
        if (hd::Input::backKeyDown() && !IsCovered()) {
            // An open option panel takes the key first, so quitting needs another press. Writing
            // _handler directly is fine here because IsCovered has already ruled out a running
            // one.
            if (_item_option && _item_option->isOpen())
                Co::Run(_item_option->Close(false), Co::eType::Update, gameObject());
            else
                _handler = Co::Run(AskToQuit(), Co::eType::Update, gameObject());
        }
        co_yield nullptr;
    }
}

// Does nothing when the common dialog cannot be had. The Ref is tested every frame, so the wait
// also ends if the dialog disappears while open.
Routine Menu_Title::AskToQuit() {
    Menu_Common* dialog = nullptr;
    if (!NUK::MenuManager::instance()->TryGet<Menu_Common>("Canvas_Common", dialog) || !dialog) co_return;
    hd::Ref<Menu_Common> ref = dialog;
    co_yield dialog->OpenYesBack(NUK::MessegeManagerUtility::ToMessage(kQuitTitleMessage),
                                 NUK::MessegeManagerUtility::ToMessage(kQuitTextMessage), "", "");
    while (ref && ref->isOpen()) co_yield nullptr;
    // The result is read only after the dialog has closed. The quit hook is tested before it is
    // called, so without one an Ok has no effect.
    if (ref && ref->result == Menu_Common::eResult::Ok && ScreenSeams::Quit()) ScreenSeams::Quit()();
}

// Returns the routine that holds the slot, which after a dropped tap is the earlier one and not
// the one passed in.
Routine Menu_Title::Start(Routine routine) {
    // One handler at a time: a second tap while one runs is dropped.
    if (!Co::IsRun(_handler)) _handler = Co::Run(std::move(routine), Co::eType::Update, gameObject());
    return _handler;
}

void Menu_Title::OnClickToIngame() {
    // Not linked to the title: it closes the title and starts the race after that.
    if (!Co::IsRun(_handler)) _handler = Co::Run(ToIngame(), Co::eType::Update);
}

// A tap with the option panel open only folds the panel; another tap is needed to start. The
// checks that can give up come before input is blocked, so an early return leaves the title
// usable.
Routine Menu_Title::ToIngame() {
    if (_item_option && _item_option->isOpen()) {
        co_yield _item_option->Close(false);
        co_return;
    }
    // Without the level driver there is no race to start.
    if (!ScreenSeams::InGameStart()) co_return;
    if (!Menu_Ads::CheckNetworkEnable()) {
        co_yield Menu_Error::OpenWhile();
        co_return;
    }
    SetBlockInput(true);
    if (_item_option) co_yield _item_option->Close(false);
    co_yield Close();
    // Started without waiting for it, so this routine ends and frees _handler while the level runs
    // on.
    Co::Run(ScreenSeams::InGameStart()(), Co::eType::Update);
}

void Menu_Title::OnClickBoost() {
    if (IsBlockInput()) return;
    Start(Boost());
}

// The boost is granted only inside the reward callback, which marks it, swaps the buttons and
// calls the spawn hook if there is one. Input is released afterwards whether or not the callback
// ran.
Routine Menu_Title::Boost() {
    SetBlockInput(true);
    hd::Ref<Menu_Title> self = this;
    co_yield Menu_Ads::RewardedAction([self] {
        if (!self) return;
        if (self->_boost_button_enabled) self->_boost_button_enabled->SetActive(false);
        if (self->_boost_button_disabled) self->_boost_button_disabled->SetActive(true);
        TweenUtility::Play(self->tweens(), "boost_check");
        self->_is_boosted = true;
        if (ScreenSeams::SpawnBoost()) ScreenSeams::SpawnBoost()();
    });
    SetBlockInput(false);
}

// Bypasses Start, so a panel tap is not dropped while _handler is busy, and isBusy() does not
// report the purchase.
void Menu_Title::OnClickParameter(eParameter parameter) {
    Co::Run(Parameter(parameter), Co::eType::Update, gameObject());
}

// The hint goes away on any panel tap, even if nothing is bought. The wait uses a local Ref, so it
// ends if the panel disappears.
Routine Menu_Title::Parameter(eParameter parameter) {
    for (auto& go : _activate_on_2_tutorial)
        if (go) go->SetActive(false);
    if (!_item_parameter) co_return;
    // One purchase at a time: a tap while one runs only waits for it.
    _item_parameter->StartPurchase(parameter);
    const hd::Ref<Item_Parameter> panel = _item_parameter;
    while (panel && panel->isPurchasing()) co_yield nullptr;
    UpdateNewSkinMark();
}

void Menu_Title::OnClickSkin() {
    Start(Skin());
}

// Hides the title by disabling its canvas instead of closing it, so FrameLoop keeps running;
// _handler is busy meanwhile, which keeps the back key from asking to quit. The missing-list case
// returns before anything is hidden.
Routine Menu_Title::Skin() {
    NUK::MenuBase* list = RentScreen("Canvas_SkinList");
    if (!list) co_return;
    // The list shows the runner in the skin view; the title's widgets would lie over both.
    const hd::Ref<hd::Canvas> own = canvas();
    if (own) own->setEnabled(false);
    if (_camera_controller) _camera_controller->TitleToSkinSelect();
    co_yield list->Open();
    // Coins spent on skins change what the upgrades can afford.
    if (_item_parameter) _item_parameter->UpdateItem();
    // Undoes the camera move and the hidden canvas once the list's Open has finished. A new early
    // return between the two halves would leave the title invisible.
    if (_camera_controller) _camera_controller->SkinSelectToTitle();
    if (own) own->setEnabled(true);
    TweenUtility::Play(tweens(), "in");
    if (Record().isLosed) TweenUtility::Play(tweens(), "boost_in");
    UpdateNewSkinMark();
}

void Menu_Title::OnClickSpin() {
    Start(Spin());
}

// Without a spin screen in the pack this only folds an open option panel and releases input again.
Routine Menu_Title::Spin() {
    SetBlockInput(true);
    // Only an open panel is folded away; a closed one must not drop down behind the spin.
    if (_item_option && _item_option->isOpen()) co_yield _item_option->Close(false);
    if (NUK::MenuBase* spin = RentScreen("Canvas_Spin")) co_yield spin->Open();
    SetBlockInput(false);
}

void Menu_Title::OnClickOption() {
    Start(Option());
}

Routine Menu_Title::Option() {
    if (!_item_option) co_return;
    if (_item_option->isOpen())
        co_yield _item_option->Close(false);
    else
        co_yield _item_option->Open();
}

// Runs outside _handler, so the panel can be folded while another handler is working.
void Menu_Title::OnClickOptionClose() {
    if (_item_option && _item_option->isOpen())
        Co::Run(_item_option->Close(false), Co::eType::Update, gameObject());
}

void Menu_Title::OnClickOtherGame() {
    Start(OtherGame());
}

// Shows two dialogs in turn on the same object: a notice, then a question whose Ok opens the
// configured address.
Routine Menu_Title::OtherGame() {
    Haptics::Medium();
    Menu_Common* dialog = nullptr;
    if (!NUK::MenuManager::instance()->TryGet<Menu_Common>("Canvas_Common", dialog) || !dialog) co_return;
    hd::Ref<Menu_Common> ref = dialog;
    co_yield dialog->OpenOnlyOk(NUK::MessegeManagerUtility::ToMessage(kOtherGamesTitle),
                                NUK::MessegeManagerUtility::ToMessage(kOtherGamesText),
                                NUK::MessegeManagerUtility::ToMessage(kOtherGamesOk));
    while (ref && ref->isOpen()) co_yield nullptr;
    // The raw pointer is used again below, so the dialog must still exist after the wait.
    if (!ref) co_return;
    co_yield dialog->OpenYesBack(NUK::MessegeManagerUtility::ToMessage(kStoreTitle),
                                 NUK::MessegeManagerUtility::ToMessage(kStoreText), "", "");
    while (ref && ref->isOpen()) co_yield nullptr;
    if (ref && ref->result == Menu_Common::eResult::Ok) {
        Haptics::Medium();
        hd::Url::Open(GameConstant::settings().VrelGmaesURL);
    }
}

// Has three outcomes: unchanged text is ignored, text that cleans to nothing gives the default
// name, and a new name is stored and saved at once.
void Menu_Title::OnEndEditUsername(const std::string& text) {
    SystemSaveData& record = Record();
    if (text == record.username) return;
    const GameSettings& settings = GameConstant::settings();
    std::string name = PlayerName::Clean(text, settings.UsernameMaxLength);
    if (name.empty()) {
        // Stored with the next save, not here.
        record.username = PlayerName::Clean(settings.PlayerDefaultName, settings.UsernameMaxLength);
        if (_username_field) _username_field->setText(record.username);
        return;
    }
    // The field is rewritten before the comparison: if the typed text cleans to the name already
    // stored, the field shows the cleaned form and no save is made.
    if (_username_field) _username_field->setText(name);
    if (name == record.username) return;
    record.username = std::move(name);
    SaveDataHolder::instance()->SystemSave();
}
