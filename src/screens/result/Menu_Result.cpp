/*
 * Runs the screen of a finished level, from paying the reward to returning to the title. Open
 * pays, settles and saves before its first wait, then plays the opening and releases input. Next
 * goes straight to Close, while Bonus spins for a multiplier, pays the difference and then starts
 * Close itself. Close counts the coins up, offers the follow-up screens, plays the interstitial
 * and opens the title. Since the record has moved on by then, `_played_stage`, `_prev_coin` and
 * `_add_coin` carry the old stage, the old total and the reward between these steps.
 */
#include "screens/result/Menu_Result.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_AppReview.h"
#include "framework/fade/FadeManager.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/settings/GameConstant.h"
#include "level/settings/GameSounds.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/Time.h"
#include "rewards/LevelFollowUp.h"
#include "rewards/coin/CountSum.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "screens/ScreenButton.h"
#include "screens/ScreenSeams.h"
#include "screens/result/LevelEnd.h"
#include "screens/result/LevelSettlement.h"
#include "services/ads/Menu_Ads.h"
#include "services/attribution/AdjustApp.h"
#include "services/notification/LocalNotificationManager.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

namespace {

// The store-review prompt comes after the first bonus level and then every twelfth stage.
constexpr int kReviewFirstStage = 4;
constexpr int kReviewEvery = 12;

// Narrows a 64-bit result to int by holding it at the limits: 6000000000 becomes 2147483647
// instead of wrapping round.
int Clamped(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Menu_Result* Menu_Result::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_Result>(kFileName) : nullptr;
}

// The coin text at time `t` of the count-up. From 100 to 300 it shows 200 at half of COUNTUP_TIME.
// A negative `t` counts as 0, and from COUNTUP_TIME on `after` is returned as it is, so rounding
// cannot leave the count short. The difference is taken in double because two far-apart ints could
// overflow.
int Menu_Result::CountUpValue(int before, int after, float t) {
    if (t >= COUNTUP_TIME) return after;
    const double f = std::max(0.0f, t) / COUNTUP_TIME;
    return Clamped(before + static_cast<std::int64_t>(f * (static_cast<double>(after) - before)));
}

Routine Menu_Result::Initialize() {
    co_yield MenuBase::Initialize();
    // The widgets and button callbacks are bound once, however often the screen is initialised;
    // the coin counter is rented anew each time.
    if (!_bound) {
        _bound = true;
        hd::GameObject* root = gameObject();
        _normal_title_object = hd::BindChild<hd::GameObject>(root, "Window/Top/NormalTitle");
        _bonus_title_object = hd::BindChild<hd::GameObject>(root, "Window/Top/BonusTitle");
        _normal_level_text = hd::BindChild<hd::Text>(root, "Window/Top/Level");
        _reward_root = hd::BindChild<hd::GameObject>(root, "Window/Top/Reward");
        _coin_num = hd::BindChild<hd::Text>(root, "Window/Top/Reward/Count");
        _coin_icon_transform = hd::BindChild<hd::Transform>(root, "Window/Top/Reward/Icon");
        _magnification_text = hd::BindChild<hd::Text>(root, "Window/Top/Magnification");
        _bonus_button_object = hd::BindChild<hd::GameObject>(root, "Window/Buttons/Bonus");
        _next_button_object = hd::BindChild<hd::GameObject>(root, "Window/Buttons/Next");
        auto self = hd::Ref<Menu_Result>(this);
        ScreenButton::Bind(root, "Window/Buttons/Bonus", [self] {
            if (self) self->OnClickBonus();
        });
        ScreenButton::Bind(root, "Window/Buttons/Next", [self] {
            if (self) self->OnClickNext();
        });
    }
    _menu_coin = Menu_Coin::Rent();
}

void Menu_Result::SetCoinText(int value) {
    if (_coin_num) _coin_num->setText(std::to_string(value));
}

Routine Menu_Result::Open(eResultType type, int coin) {
    SetBlockInput(true);
    _type = type;
    if (_reward_root) _reward_root->SetActive(false);
    if (_next_button_object) _next_button_object->SetActive(false);
    if (_normal_title_object) _normal_title_object->SetActive(type == eResultType::Normal);
    if (_bonus_title_object) _bonus_title_object->SetActive(type == eResultType::Bonus);
    if (_bonus_button_object) _bonus_button_object->SetActive(true);
    TweenUtility::Reset(tweens(), "", false, false);
    TweenUtility::Reset(tweens(), "HideMagnification", true, false);
    TweenUtility::Pause(tweens());

    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    // Written before Settle below, while the record's stage is still the one just played.
    if (_normal_level_text) _normal_level_text->setText(LevelEnd::LevelLine(kLevelMessage));
    SetCoinText(coin);
    // Kept because Settle may change record.stage: after clearing stage 7 the record says 8, but
    // the report, the follow-up screens and the interstitial still need 7.
    _played_stage = record.stage;
    _prev_coin = record.coinNum();
    _add_coin = coin;

    // Reward, settlement and save in one step: any later save holds the advanced stage with
    // the reward, and a kill from here on cannot replay the level to be paid again.
    AdjustApp::TrackStageOut(record.stage, record.IsBonusLevel());
    record.isLosed = false;
    record.setCoinNum(CountSum(_prev_coin, coin));
    Item_Coin::ReportCoins(_prev_coin, record.coinNum(), "result");
    // A bonus result is passed as not cleared, which sends Settle to its bonus branch: the level
    // is marked and counted there, and bonusPlayCount is up to date for the review test below.
    LevelSettlement::Settle(record, type == eResultType::Normal);
    record.setInStageCoinNum(0);
    holder->SystemSave();
    hd::EventLog::Emit("result", {{"type", type == eResultType::Bonus ? "Bonus" : "Normal"},
                                  {"stage", _played_stage},
                                  {"coins", coin}});

    Menu_Ads* ads = Menu_Ads::Rent();
    if (ads) {
        co_yield ads->Close();
        co_yield ads->Open(Menu_Ads::eAdsType::RequestBannerLarge);
    }
    if (_menu_coin) {
        // The counter starts from the old total although the record is already paid; Close counts
        // up the difference.
        if (Item_Coin* counter = _menu_coin->itemCoin()) counter->SetCoinValue(_prev_coin);
        co_yield _menu_coin->Open(Menu_Coin::eMode::Coin);
    }
    co_yield MenuBase::Open();
    GameSounds::Play(GameSounds::kReward);

    TweenUtility::Play(tweens(), type == eResultType::Bonus ? "bonus_in" : "normal_in");
    if (_reward_root) _reward_root->SetActive(true);
    while (TweenUtility::IsPlaying(tweens())) co_yield nullptr;

    // Settle has already counted this bonus level, so the first one arrives here with a count of
    // 1. After that the played stages 4, 16, 28 and so on qualify, and only when the result is a
    // bonus one.
    const bool review =
        type == eResultType::Bonus &&
        (record.bonusPlayCount <= 1 || (_played_stage - kReviewFirstStage) % kReviewEvery == 0);
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    if (auto* prompt = review && pack ? pack->Rent<Menu_AppReview>("Canvas_AppReview") : nullptr) {
        // The banner is taken down while the prompt opens and requested again afterwards.
        if (ads) co_yield ads->Close();
        co_yield prompt->Open();
        if (ads) co_yield ads->Open(Menu_Ads::eAdsType::RequestBannerLarge);
    }

    if (_next_button_object) _next_button_object->SetActive(true);
    TweenUtility::Play(tweens(), "next");
    TweenUtility::Play(tweens(), "bonus_bright");
    co_yield TweenUtility::PlayWhileEnd(tweens(), "bonus_reward");

    if (!record.firstLocalNoticed && _played_stage >= GameConstant::settings().LocalNotificationOpenLevel) {
        if (!LocalNotificationManager::instance()) co_yield nullptr;
        // Marks this step as done, so it is taken once per record, at the first result whose
        // played stage has reached LocalNotificationOpenLevel.
        record.firstLocalNoticed = true;
    }
    SetBlockInput(false);
}

// Not linked to the screen: the leave sequence closes it and goes on to the title after that.
void Menu_Result::OnClickBonus() {
    // Bonus and Next share `_handler`, so a tap on one is ignored while the other's sequence runs.
    if (IsBlockInput() || Co::IsRun(_handler)) return;
    _handler = Co::Run(Bonus(), Co::eType::Update);
}

void Menu_Result::OnClickNext() {
    if (IsBlockInput() || Co::IsRun(_handler)) return;
    _handler = Co::Run(Close(), Co::eType::Update);
}

Routine Menu_Result::Bonus() {
    SetBlockInput(true);
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    if (NUK::MenuBase* spin = pack ? pack->Rent<NUK::MenuBase>("Canvas_Spin") : nullptr) {
        // The loop tests this Ref, so it also ends if the spin screen is destroyed while open.
        hd::Ref<NUK::MenuBase> ref = spin;
        co_yield spin->Open();
        while (ref && ref->isOpen()) co_yield nullptr;
    }
    // An unset seam and a spin that gave no value both come out as nullopt, and both keep the
    // offer.
    const std::optional<int> spun =
        ScreenSeams::SpinMagnification() ? ScreenSeams::SpinMagnification()() : std::nullopt;
    Menu_Ads* ads = Menu_Ads::Rent();
    if (!spun) {
        // No spin took place: the offer stays.
        if (ads) co_yield ads->Open(Menu_Ads::eAdsType::RequestBannerLarge);
        SetBlockInput(false);
        co_return;
    }
    // A multiplier below 1 is raised to 1, so a spin cannot take coins away.
    const int m = std::max(*spun, 1);
    if (_bonus_button_object) _bonus_button_object->SetActive(false);
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    const int previous = _add_coin;
    const int before = record.coinNum();
    // Open has already paid the reward once, so only the other m - 1 shares are added: a reward of
    // 50 with a multiplier of 3 pays 100 more. The product is formed in 64 bits and held to the
    // int range.
    record.setCoinNum(CountSum(before, Clamped(static_cast<std::int64_t>(m - 1) * _add_coin)));
    Item_Coin::ReportCoins(before, record.coinNum(), "bonus_spin");
    // Saved before the animations, so a kill during them does not lose the multiplied reward.
    holder->SystemSave();
    // From here on `_add_coin` is the whole multiplied reward, 150 in that case; the count-up ends
    // on it and Close takes the number of flying coins from it.
    _add_coin = Clamped(static_cast<std::int64_t>(m) * _add_coin);
    if (_magnification_text)
        _magnification_text->setText(NUK::MessegeManagerUtility::ToMessage(kMagnificationMessage) +
                                     std::to_string(m));

    TweenUtility::Reset(tweens(), "HideMagnification", false, false);
    co_yield TweenUtility::PlayWhileEnd(tweens(), "ShowMagnification");
    co_yield NUK::Wait::Seconds(0.5f);
    TweenUtility::Play(tweens(), "HideMagnification");

    // The text counts from 50 to 150 in its own routine, while the "count_up" tween is replayed
    // until that routine ends.
    Routine count = Co::Run(AnimateCoinNum(previous, _add_coin), Co::eType::Update, gameObject());
    while (Co::IsRun(count)) co_yield TweenUtility::PlayWhileEnd(tweens(), "count_up");
    SetBlockInput(false);
    // A multiplied reward leaves by itself.
    _handler = Co::Run(Close(), Co::eType::Update);
}

Routine Menu_Result::AnimateCoinNum(int before_num, int after_num) {
    for (float t = 0.0f; t < COUNTUP_TIME; t += hd::Time::deltaTime()) {
        SetCoinText(CountUpValue(before_num, after_num, t));
        co_yield nullptr;
    }
    // The last frame of the loop stops short of COUNTUP_TIME, so the exact final value is written
    // here.
    SetCoinText(after_num);
}

// Leaves the screen for good. The coin counter runs first because it needs the reward icon still
// in view, and the title is opened only after everything else has ended.
Routine Menu_Result::Close() {
    SetBlockInput(true);
    Menu_Ads* ads = Menu_Ads::Rent();
    if (ads) co_yield ads->Close();
    SystemSaveData& record = SaveDataHolder::instance()->system_data;

    Item_Coin* counter = _menu_coin ? _menu_coin->itemCoin() : nullptr;
    if (counter) {
        Menu_CoinEffect* effect = Menu_CoinEffect::Rent();
        // The number of coins in flight follows the reward up to kMaxFlyingCoins; a larger reward
        // shows in the counter alone.
        const int flying = std::clamp(_add_coin, 0, Item_Coin::kMaxFlyingCoins);
        // With no coin to land, a count waiting for the first landing would never start.
        const bool flies = flying > 0 && effect && effect->canFly() && _coin_icon_transform;
        // Started before the effect opens so that both run side by side, and waited for
        // afterwards. With 200 coins before the level and a reward of 150 it counts from 200 to
        // 350.
        Routine count = Co::Run(counter->UpdateValue(_prev_coin, record.coinNum(), !flies), Co::eType::Update,
                                counter->gameObject());
        if (flies)
            co_yield effect->Open(_coin_icon_transform->position(), counter->GetIconImagePos(), flying);
        while (Co::IsRun(count)) co_yield nullptr;
    }
    co_yield TweenUtility::PlayWhileEnd(tweens(), "out");

    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    for (const char* name : kFollowUps) {
        // The first follow-up is kept for normal results. The comparison is by text, not by
        // pointer.
        if (_type != eResultType::Normal && std::string_view(name) == kFollowUps[0]) continue;
        NUK::MenuBase* screen = pack ? pack->Rent<NUK::MenuBase>(name) : nullptr;
        // The cast gives null for a missing screen as well as for one that is no LevelFollowUp, so
        // either is passed over.
        auto* follow_up = dynamic_cast<LevelFollowUp*>(screen);
        if (!follow_up) continue;
        hd::Ref<NUK::MenuBase> ref = screen;
        // The record already holds the next level; the screen is for the one just played.
        co_yield follow_up->OpenAfterLevel(_played_stage);
        while (ref && ref->isOpen()) co_yield nullptr;
    }

    // The fade finishes before the interstitial starts, and the screen itself closes after both.
    co_yield NUK::FadeManager::instance()->FadeStart(NUK::FadeManager::eFadeType::Color);
    co_yield LevelEnd::Interstitial(_played_stage, false);
    co_yield MenuBase::Close();
    SetBlockInput(false);
    LevelEnd::OpenTitle();
}
