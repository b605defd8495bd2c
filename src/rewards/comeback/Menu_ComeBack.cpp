/*
 * Works out a coin bonus from the time since the stored leave time, shows it, and pays it on
 * closing. Open fills the amount through SetAmount, the bonus button may multiply it after a
 * video, and Close takes it to zero and hands it to RewardGrant. Both buttons end in Close, so
 * payment has a single place. The leave time is cleared there before paying, and OpenAtStart
 * clears it when nothing was paid.
 */
#include "rewards/comeback/Menu_ComeBack.h"

#include <algorithm>

#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_ComebackCoinParameter.h"
#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameConstant.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/DateTime.h"
#include "platform/core/ScopeExit.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/RewardGrant.h"
#include "rewards/RewardScreen.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;

Menu_ComeBack* Menu_ComeBack::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_ComeBack>(kFileName) : nullptr;
}

Routine Menu_ComeBack::OpenAtStart() {
    if (Menu_ComeBack* menu = Rent()) {
        hd::Ref<Menu_ComeBack> ref = menu;
        // Open ends once the screen is up, so the loop below does the waiting for the player to
        // close it. The Ref lets the loop end if the menu goes away meanwhile.
        co_yield menu->Open(true);
        while (ref && ref->isOpen()) co_yield nullptr;
    }
    SaveDataHolder* holder = SaveDataHolder::instance();
    // Close has already cleared the time if it paid. This catches the other cases, such as an
    // absence under a minute or a stage without a row.
    if (holder->welcom_data && holder->welcom_data->lastTicks != 0) {
        holder->welcom_data->ResetTicks();
        holder->WelcomeSave();
    }
}

int Menu_ComeBack::GetCoinCount(int stage, int minutes) {
    const auto table = MasterDataManager::IsAvailable()
                           ? MasterDataManager::instance()->Get<MasterData_ComebackCoinParameter>()
                           : nullptr;
    if (!table) return 0;
    const auto& rows = table->rows();
    auto row = std::find_if(rows.begin(), rows.end(), [stage](const auto& r) { return r.stage == stage; });
    if (row == rows.end()) return 0;
    // With a row of 5 coins, 90 minutes count as 60 and give 300; negative minutes give 0.
    return row->coin * std::clamp(minutes, 0, STOCK_MINUTES_MAX);
}

int Menu_ComeBack::MinutesAway(std::int64_t last_ticks, std::int64_t now_ticks) {
    if (now_ticks <= last_ticks) return 0;
    // Whole minutes only: 119 seconds make 1 and 59 seconds make 0, which Open treats as too
    // short.
    const std::int64_t minutes = (now_ticks - last_ticks) / (hd::DateTime::kTicksPerSecond * 60);
    // Anything past the hour counts as the hour; the cap also keeps a clock set far ahead an int.
    return static_cast<int>(std::min<std::int64_t>(minutes, STOCK_MINUTES_MAX));
}

Routine Menu_ComeBack::Initialize() {
    // The buttons keep their listeners, so binding again on a second Initialize would make each
    // tap act twice.
    if (!_bound) {
        _bound = true;
        hd::GameObject* root = gameObject();
        _get_coin_text = hd::BindChild<hd::Text>(root, "Window/Amount");
        _coin_icon_pos = root->transform()->Find("Window/CoinIcon");
        _button[0] = hd::BindChild<hd::Button>(root, "Window/Buttons/Bonus");
        _button[1] = hd::BindChild<hd::Button>(root, "Window/Buttons/Next");
        hd::Ref<Menu_ComeBack> self = this;
        if (_button[0]) {
            _button[0]->onClick().AddListener([self] {
                if (self) self->OnClickBonus();
            });
            if (auto* value = hd::BindChild<hd::Text>(_button[0]->gameObject(), "Value"))
                value->setText("x" + std::to_string(GameConstant::settings().RewardBoostValue));
        }
        if (_button[1])
            _button[1]->onClick().AddListener([self] {
                if (self) self->OnClickNext();
            });
    }
    co_yield MenuBase::Initialize();
}

void Menu_ComeBack::SetAmount(int stage, int minutes) {
    _minutes = std::clamp(minutes, 0, STOCK_MINUTES_MAX);
    // Uses the clamped minutes, so the amount shown and the minutes later logged agree.
    _get_coin = GetCoinCount(stage, _minutes);
    if (_get_coin_text) _get_coin_text->setText(std::to_string(_get_coin));
}

Routine Menu_ComeBack::Open(bool is_check) {
    if (is_check) {
        const SaveDataHolder* holder = SaveDataHolder::instance();
        const std::int64_t last = holder->welcom_data ? holder->welcom_data->lastTicks : 0;
        // A leave time of 0 means none is stored.
        if (isOpen() || last == 0) co_return;
        const SystemSaveData& record = holder->system_data;
        int stage = record.stage;
        if (stage < RECOVERYRATE_STAGE_MIN) {
            // The screen is known not to be open here, so Close returns at once and pays nothing.
            co_yield Close();
            co_return;
        }
        // Once all levels are cleared, the amount comes from the row of PlayerLevelMax, whatever
        // stage the record holds.
        if (record.allClearedLevel > 0) stage = GameConstant::settings().PlayerLevelMax;
        const int minutes = MinutesAway(last, hd::DateTime::NowTicks());
        if (minutes < STOCK_MINUTES_MIN) {
            co_yield Close();
            co_return;
        }
        SetAmount(stage, minutes);
    } else {
        SetAmount(RECOVERYRATE_STAGE_MIN, STOCK_MINUTES_MIN);
    }
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);
    // Blocked until the opening has ended, so no tap can close or start the video half way through
    // it.
    SetBlockInput(true);
    NUK::TweenUtility::Play(tweens(), "on_open_menu");
    co_yield MenuBase::Open();
    SetBlockInput(false);
}

Routine Menu_ComeBack::Close() {
    // Keeps a Close on a screen that is not showing from paying.
    if (!isOpen()) co_return;
    SetBlockInput(true);
    if (_get_coin > 0) {
        // Zeroed before the payment runs, so nothing can pay it a second time.
        const int coins = std::exchange(_get_coin, 0);
        hd::EventLog::Emit("comeback", {{"minutes", _minutes}, {"coins", coins}});
        SaveDataHolder* holder = SaveDataHolder::instance();
        // Open(false) shows the screen without needing a leave time, so there may be none to
        // clear. Clearing comes before the payment, so the same absence is not counted again.
        if (holder->welcom_data && holder->welcom_data->lastTicks != 0) {
            holder->welcom_data->ResetTicks();
            holder->WelcomeSave();
        }
        co_yield RewardGrant::PayCoins(RewardScreen::ScreenPoint(_coin_icon_pos.get()), coins, "comeback");
    }
    co_yield MenuBase::Close();
    SetBlockInput(false);
}

Routine Menu_ComeBack::GetBonus() {
    // Covers the video that earns nothing: the screen stays open with its amount unchanged and the
    // buttons work again. While a close is under way, Close keeps charge of the input block.
    hd::ScopeExit unblock([self = hd::Ref<Menu_ComeBack>(this)] {
        if (self && !self->isClosing()) self->SetBlockInput(false);
    });
    bool rewarded = false;
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    if (!rewarded) co_return;
    // Must come before Close, which pays whatever _get_coin holds: 300 coins with a boost of 3
    // become 900.
    _get_coin *= GameConstant::settings().RewardBoostValue;
    if (_get_coin_text) _get_coin_text->setText(std::to_string(_get_coin));
    co_yield Close();
}

void Menu_ComeBack::OnClickBonus() {
    if (Co::IsRun(_bonus) || isClosing()) return;
    // GetBonus only releases the block, so it has to be set here before the routine starts.
    SetBlockInput(true);
    _bonus = Co::Run(GetBonus(), Co::eType::Update, gameObject());
}

void Menu_ComeBack::OnClickNext() {
    // Closing while the video runs would pay the amount before it is multiplied.
    if (Co::IsRun(_bonus) || isClosing()) return;
    Co::Run(Close(), Co::eType::Update, gameObject());
}
