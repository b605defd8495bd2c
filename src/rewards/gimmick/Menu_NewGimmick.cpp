/*
 * Runs the screen that shows up to two locked gimmicks after a level and unlocks them by stage or
 * by video. OpenAfterLevel drives it: SetUp picks both ids and works out the gauge's start and
 * goal, the base screen opens, and GaugeIncrease moves the gauge and may call UnlockNear. The two
 * unlock buttons start a coroutine kept in _action, which reaches UnlockNear or UnlockNext only
 * once the ad has rewarded. Initialize has to come first, because SetUp skips widgets that are not
 * bound. Whether a kind is open is read from the shared save record, not from the screen.
 */
#include "rewards/gimmick/Menu_NewGimmick.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "data/save/SaveDataHolder.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/RewardGrant.h"
#include "rewards/RewardScreen.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

namespace {

// Null while the manager is unavailable. Callers hold the result in a local, so the rows they find
// through it stay valid while they read them.
std::shared_ptr<const MasterData_Gimmick> Table() {
    return MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Gimmick>()
                                            : nullptr;
}

// A reference into the shared save data: writes through it, such as countStartStage in SetUp,
// change the record itself.
SystemSaveData& Record() {
    return SaveDataHolder::instance()->system_data;
}

}  // namespace

Menu_NewGimmick* Menu_NewGimmick::Rent() {
    return RewardScreen::Rent<Menu_NewGimmick>();
}

bool Menu_NewGimmick::IsAllGimmickOpen() {
    const auto table = Table();
    const SystemSaveData& record = Record();
    if (!table || record.gimmickList.size() < table->rows().size()) return false;
    return std::all_of(record.gimmickList.begin(), record.gimmickList.end(),
                       [](const SaveData_Gimmick& g) { return g.isOpen; });
}

int Menu_NewGimmick::ClearStage(int gimmick_id) {
    const auto table = Table();
    const auto* row = table ? table->Find(gimmick_id) : nullptr;
    return row ? row->stage_clear_count : 0;
}

int Menu_NewGimmick::GetUnlockNearGimmickData(const std::vector<int>& ids, bool& found) {
    found = false;
    int best = 0;
    int best_stage = 0;
    SystemSaveData& record = Record();
    for (int id : ids) {
        if (record.FindGimmick(id).isOpen) continue;
        const int stage = ClearStage(id);
        // The strict comparison keeps the earlier id on ties: stages 12, 8 and 8 give the second
        // id. Testing found first lets the first locked id in whatever its stage, since best_stage
        // starts at 0.
        if (!found || stage < best_stage) {
            found = true;
            best = id;
            best_stage = stage;
        }
    }
    return best;
}

void Menu_NewGimmick::BindRow(Row& row, std::string_view path) {
    hd::GameObject* root = gameObject();
    const std::string base(path);
    row.name = hd::BindChild<hd::Text>(root, base + "/Name");
    row.text = hd::BindChild<hd::Text>(root, base + "/Text");
    row.icons = root->transform()->Find(base + "/Icons");
    row.locked = hd::BindChild<hd::GameObject>(root, base + "/Locked");
    row.unlocked = hd::BindChild<hd::GameObject>(root, base + "/Unlocked");
}

Routine Menu_NewGimmick::Initialize() {
    if (!_bound) {
        // A second call skips this block; running it again would add each click listener twice and
        // append more entries to _buttons.
        _bound = true;
        BindRow(_near, "Window/Near");
        BindRow(_next, "Window/Next");
        hd::GameObject* root = gameObject();
        _gauge_slider = hd::BindChild<hd::Slider>(root, "Window/Near/Gauge");
        _gauge_image = hd::BindChild<hd::Image>(root, "Window/Near/Gauge/Fill");
        _coming_soon_object = hd::BindChild<hd::GameObject>(root, "Window/Next/ComingSoon");
        // The listeners hold a checked reference instead of a bare this, so a click that arrives
        // after the menu is gone does nothing.
        hd::Ref<Menu_NewGimmick> self = this;
        // The order here fixes the indices that ShowButton is called with: 0 for Unlock, 1 for
        // NextUnlock.
        const std::pair<const char*, void (Menu_NewGimmick::*)()> buttons[] = {
            {"Window/Buttons/Unlock", &Menu_NewGimmick::OnClickUnlock},
            {"Window/Buttons/NextUnlock", &Menu_NewGimmick::OnClickNextUnlock},
            {"Window/Buttons/Next", &Menu_NewGimmick::OnClickNext}};
        for (const auto& [path, handler] : buttons) {
            hd::Button* button = hd::BindChild<hd::Button>(root, path);
            if (button)
                button->onClick().AddListener([self, handler] {
                    if (self) (self.get()->*handler)();
                });
            // Added even when null, so a missing button does not shift the indices of those after
            // it.
            _buttons.emplace_back(button);
        }
    }
    co_yield MenuBase::Initialize();
}

void Menu_NewGimmick::HideIcons(Row& row) {
    if (!row.icons) return;
    for (int i = 0; i < row.icons->childCount(); ++i) row.icons->GetChild(i)->gameObject()->SetActive(false);
}

void Menu_NewGimmick::ShowRow(Row& row, int gimmick_id) {
    const auto table = Table();
    const auto* master = table ? table->Find(gimmick_id) : nullptr;
    if (row.name) row.name->setText(master ? NUK::MessegeManagerUtility::ToMessage(master->name_id) : "");
    if (row.text)
        row.text->setText(master ? NUK::MessegeManagerUtility::ToMessage(master->description_id) : "");
    // The row may still show the icon of an earlier kind, so all go off first. Then the child
    // named after the id is lit, Gimmick_03 for id 3; without such a child the row has no icon.
    HideIcons(row);
    if (row.icons)
        if (hd::Transform* icon = row.icons->Find(fmt::format("Gimmick_{:02}", gimmick_id)))
            icon->gameObject()->SetActive(true);
}

void Menu_NewGimmick::SetGauge(float value) {
    if (_gauge_slider) _gauge_slider->SetValueWithoutNotify(std::clamp(value, 0.0f, 1.0f));
}

float Menu_NewGimmick::gauge() const {
    return _gauge_slider ? _gauge_slider->value() : 0.0f;
}

void Menu_NewGimmick::ShowButton(int index, bool shown) {
    if (index < static_cast<int>(_buttons.size()) && _buttons[static_cast<std::size_t>(index)])
        _buttons[static_cast<std::size_t>(index)]->gameObject()->SetActive(shown);
}

// Prepares what GaugeIncrease relies on: the played stage, the start and goal counts and the near
// id. With no locked kind the near id becomes -1, which tells OpenAfterLevel to stop.
void Menu_NewGimmick::SetUp(int played_stage) {
    _played_stage = played_stage;
    _gimmick_data_list.clear();
    SystemSaveData& record = Record();
    if (const auto table = Table())
        for (const auto& row : table->rows()) {
            record.FindGimmick(row.id);
            _gimmick_data_list.push_back(row.id);
        }
    bool found = false;
    _near_gimick_id = GetUnlockNearGimmickData(_gimmick_data_list, found);
    if (!found) {
        _near_gimick_id = -1;
        return;
    }
    // With the near id taken out, the same search further down returns the kind after it.
    std::erase(_gimmick_data_list, _near_gimick_id);
    ShowRow(_near, _near_gimick_id);

    SaveData_Gimmick& near = record.FindGimmick(_near_gimick_id);
    // Zero or less means the count for this kind has not begun, so the played stage is stored in
    // the record as its start. Later openings keep that start, which lets the gauge carry on from
    // level to level.
    if (near.countStartStage <= 0) near.countStartStage = played_stage;
    // With a start at stage 6, an unlock stage of 10 and stage 8 just played, the start count is 2
    // and the goal 10 - 6 + 1 = 5: the gauge stands at 0.4 and then fills to 0.6. At stage 10 it
    // goes from 0.8 to 1. The floor of 0 covers a played stage that lies before the start.
    _start_stage_count = std::max(played_stage - near.countStartStage, 0);
    // Two kinds of one stage, or a skipped level, leave the start past the kind's stage: the
    // gauge counts at least one level, and the stage test below unlocks it at once.
    _goal_stage_count = std::max(ClearStage(_near_gimick_id) - near.countStartStage + 1, 1);
    SetGauge(static_cast<float>(_start_stage_count) / static_cast<float>(_goal_stage_count));
    if (_gauge_image) _gauge_image->setColor(_gauge_default_color);
    if (_near.locked) _near.locked->SetActive(true);
    if (_near.unlocked) _near.unlocked->SetActive(false);
    ShowButton(0, true);

    _next_gimick_id = GetUnlockNearGimmickData(_gimmick_data_list, found);
    if (!found) _next_gimick_id = -1;
    const bool has_next = _next_gimick_id >= 0;
    if (_coming_soon_object) _coming_soon_object->SetActive(!has_next);
    if (has_next) {
        ShowRow(_next, _next_gimick_id);
    } else {
        // The row may still hold a kind from an earlier opening, so its icon and texts are
        // emptied.
        HideIcons(_next);
        if (_next.name) _next.name->setText("");
        if (_next.text) _next.text->setText("");
    }
    if (_next.locked) _next.locked->SetActive(has_next);
    if (_next.unlocked) _next.unlocked->SetActive(false);
    ShowButton(1, has_next);
}

// Shows the near kind as unlocked and grants it. The record is not checked here: both callers test
// isOpen first, which keeps the grant from being repeated.
void Menu_NewGimmick::UnlockNear() {
    TweenUtility::Play(tweens(), "unlocked");
    TweenUtility::Play(tweens(), "unlocked_eff");
    SetGauge(1.0f);
    if (_gauge_image) _gauge_image->setColor(_gauge_unlock_color);
    if (_near.locked) _near.locked->SetActive(false);
    if (_near.unlocked) _near.unlocked->SetActive(true);
    ShowButton(0, false);
    Co::Run(RewardScreen::Confetti(), Co::eType::Update, gameObject());
    RewardGrant::UnlockGimmick(_near_gimick_id);
}

// The counterpart for the second row, with no gauge to fill. It too relies on its caller having
// checked the record.
void Menu_NewGimmick::UnlockNext() {
    if (_next.locked) _next.locked->SetActive(false);
    if (_next.unlocked) _next.unlocked->SetActive(true);
    TweenUtility::Play(tweens(), "next_unlocked");
    TweenUtility::Play(tweens(), "next_unlocked_eff");
    ShowButton(1, false);
    Co::Run(RewardScreen::Confetti(), Co::eType::Update, gameObject());
    RewardGrant::UnlockGimmick(_next_gimick_id);
}

Routine Menu_NewGimmick::GaugeIncrease() {
    const float goal = static_cast<float>(_goal_stage_count);
    const float from = std::clamp(static_cast<float>(_start_stage_count) / goal, 0.0f, 1.0f);
    // The stage decides the unlock, not the value the gauge ends on.
    const bool reached = _played_stage >= ClearStage(_near_gimick_id);
    const float to =
        reached ? 1.0f : std::clamp(static_cast<float>(_start_stage_count + 1) / goal, 0.0f, 1.0f);
    for (float elapsed = 0.0f; elapsed < kGaugeSeconds;) {
        // Time is added before the gauge is set, so the last pass is at or past kGaugeSeconds and
        // the clamp lands it on the end value whatever the frame length. Going from 0.4 to 0.6, it
        // shows 0.5 after half a second.
        elapsed += hd::Time::deltaTime();
        SetGauge(from + (to - from) * std::clamp(elapsed / kGaugeSeconds, 0.0f, 1.0f));
        co_yield nullptr;
    }
    // The record is read after the fill, so a kind that is already open by then is not granted
    // again.
    if (reached && !Record().FindGimmick(_near_gimick_id).isOpen) UnlockNear();
}

Routine Menu_NewGimmick::Open() {
    return OpenAfterLevel(Record().stage);
}

Routine Menu_NewGimmick::OpenAfterLevel(int played_stage) {
    if (IsAllGimmickOpen() || isOpen()) co_return;
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);
    SetUp(played_stage);
    // Also taken without a master table: IsAllGimmickOpen is false then, SetUp collects no ids,
    // and the screen stays shut.
    if (_near_gimick_id < 0) co_return;
    // Put back before the screen opens, since an earlier showing may have played these tweens.
    TweenUtility::Reset(tweens(), "unlocked", true, true);
    TweenUtility::Reset(tweens(), "next_unlocked", true, true);
    TweenUtility::Reset(tweens(), "unlocked_eff", false, true);
    TweenUtility::Reset(tweens(), "next_unlocked_eff", false, true);
    TweenUtility::Reset(tweens(), "next_in", false, true);
    // Blocked until the gauge and a possible unlock are done, so that no click starts a video or
    // closes the screen midway.
    SetBlockInput(true);
    co_yield MenuBase::Open();
    co_yield NUK::Wait::Seconds(0.5f);
    co_yield GaugeIncrease();
    SetBlockInput(false);
    TweenUtility::Play(tweens(), "next_in");
}

Routine Menu_NewGimmick::Close() {
    if (!isOpen()) co_return;
    _gimmick_data_list.clear();
    HideIcons(_near);
    HideIcons(_next);
    co_yield MenuBase::Close();
}

Routine Menu_NewGimmick::RunVideoAction(Routine action) {
    // The guard runs when this coroutine ends or is destroyed while waiting, so the input blocked
    // by the click handler comes back either way. The menu may be gone by then, hence the check.
    hd::ScopeExit unblock([self = hd::Ref<Menu_NewGimmick>(this)] {
        if (self) self->SetBlockInput(false);
    });
    co_yield action;
}

Routine Menu_NewGimmick::OnClickUnlockGimmick() {
    // Remembered before the ad, as SetUp may pick another kind while it plays. The unlock needs
    // the reward, the same id and a record still locked; otherwise nothing changes.
    const int id = _near_gimick_id;
    bool rewarded = false;
    // The callback writes to a local of this coroutine, which stays alive while it waits here.
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    if (rewarded && id == _near_gimick_id && !Record().FindGimmick(id).isOpen) UnlockNear();
}

Routine Menu_NewGimmick::OnClickUnlockNextGimmick() {
    const int id = _next_gimick_id;
    if (id < 0) co_return;
    bool rewarded = false;
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    if (rewarded && id == _next_gimick_id && !Record().FindGimmick(id).isOpen) UnlockNext();
}

void Menu_NewGimmick::OnClickNext() {
    // A click is dropped while a video action runs or the screen is closing, so it neither closes
    // under an ad nor closes twice.
    if (Co::IsRun(_action) || isClosing()) return;
    Co::Run(Close(), Co::eType::Update, gameObject());
}

void Menu_NewGimmick::OnClickUnlock() {
    if (Co::IsRun(_action) || isClosing()) return;
    // Blocked before the coroutine is started; the guard in RunVideoAction lifts it again.
    SetBlockInput(true);
    _action = Co::Run(RunVideoAction(OnClickUnlockGimmick()), Co::eType::Update, gameObject());
}

void Menu_NewGimmick::OnClickNextUnlock() {
    if (Co::IsRun(_action) || isClosing()) return;
    SetBlockInput(true);
    _action = Co::Run(RunVideoAction(OnClickUnlockNextGimmick()), Co::eType::Update, gameObject());
}
