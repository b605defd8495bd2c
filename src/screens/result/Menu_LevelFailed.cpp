/*
 * Runs the screen of a lost level from payment to the way out. Open changes the record, pays the
 * level's coins and saves before it first waits, and only then shows the screen and its banner.
 * Retry and Skip block input, ask CheckNetwork, play an interstitial and end in Leave; Skip also
 * settles the level as cleared in between. Both run in the one `_handler`, which keeps them from
 * overlapping.
 */
#include "screens/result/Menu_LevelFailed.h"

#include <algorithm>
#include <cmath>

#include "data/save/SaveDataHolder.h"
#include "dialogs/Menu_Error.h"
#include "framework/fade/FadeManager.h"
#include "framework/menu/ResourcePack.h"
#include "framework/message/MessegeManagerUtility.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameSounds.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "rewards/coin/CountSum.h"
#include "rewards/coin/Item_Coin.h"
#include "screens/ScreenButton.h"
#include "screens/result/LevelEnd.h"
#include "screens/result/LevelSettlement.h"
#include "services/ads/Menu_Ads.h"
#include "services/attribution/AdjustApp.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

Menu_LevelFailed* Menu_LevelFailed::Rent() {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    return pack ? pack->Rent<Menu_LevelFailed>(kFileName) : nullptr;
}

int Menu_LevelFailed::Percent(float percentage) {
    // Tested first because std::clamp lets a NaN through, and converting one to int is undefined.
    if (std::isnan(percentage)) return 0;
    // The product rounded to a float first, as the gauge's value is: 0.485 gives 48.5, then 48.
    const float p = percentage * 100.0f;
    // Clamping comes before the conversion, so infinite progress still fits an int. Halves go to
    // the even neighbour: 0.375 gives 37.5 and shows 38, while 0.125 gives 12.5 and shows 12.
    return static_cast<int>(std::nearbyint(std::clamp(p, 0.0f, 100.0f)));
}

Routine Menu_LevelFailed::Initialize() {
    co_yield MenuBase::Initialize();
    if (!_bound) {
        _bound = true;
        hd::GameObject* root = gameObject();
        _title_text = hd::BindChild<hd::Text>(root, "Window/Top/Title");
        _level_text = hd::BindChild<hd::Text>(root, "Window/Top/Level");
        _progress = hd::BindChild<hd::Slider>(root, "Window/Top/Progress");
        // The button callbacks hold a Ref instead of `this`, so a tap after the screen is
        // destroyed does nothing.
        auto self = hd::Ref<Menu_LevelFailed>(this);
        ScreenButton::Bind(root, "Window/Buttons/Retry", [self] {
            if (self) self->OnClickRetry();
        });
        ScreenButton::Bind(root, "Window/Buttons/Skip", [self] {
            if (self) self->OnClickSkip();
        });
    }
    _menu_coin = Menu_Coin::Rent();
}

Routine Menu_LevelFailed::Open(float percentage, int keys_gained) {
    SetBlockInput(true);
    SaveDataHolder* holder = SaveDataHolder::instance();
    SystemSaveData& record = holder->system_data;
    _played_stage = record.stage;
    record.isLosed = true;
    // Only the keys of the lost level go; keys the player brought along stay.
    record.setRareCoinNum(std::max(0, record.rareCoinNum() - std::max(0, keys_gained)));
    TweenUtility::Reset(tweens(), "", false, true);

    if (_level_text) _level_text->setText(LevelEnd::LevelLine(kLevelMessage));
    const int p = Percent(percentage);
    if (_title_text)
        _title_text->setText(NUK::MessegeManagerUtility::ToMessage(kTitleMessage, {std::to_string(p)}));
    // Set from the rounded percentage, so the gauge agrees with the title: 48 gives 0.48.
    if (_progress) _progress->SetValueWithoutNotify(static_cast<float>(p) / 100.0f);

    // The coins of the level are kept, paid and saved in one step.
    AdjustApp::TrackStageOut(record.stage, record.IsBonusLevel());
    const int before = record.coinNum();
    record.setCoinNum(CountSum(before, record.inStageCoinNum()));
    Item_Coin::ReportCoins(before, record.coinNum(), "level_failed");
    // Emptied before the save, so the stored record never holds these coins both paid and still
    // waiting to be paid.
    record.setInStageCoinNum(0);
    holder->SystemSave();
    hd::EventLog::Emit("failed", {{"stage", _played_stage}, {"progress", p}});

    co_yield MenuBase::Open();
    GameSounds::Play(GameSounds::kFailed);
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::RequestBannerLarge);
    if (_menu_coin) {
        if (Item_Coin* counter = _menu_coin->itemCoin()) counter->SetCoinValue(record.coinNum());
        co_yield _menu_coin->Open(Menu_Coin::eMode::Coin);
    }
    TweenUtility::Play(tweens(), "skip_in");
    // Input comes back only here, so neither button can start leaving while the screen is still
    // opening.
    SetBlockInput(false);
}

Routine Menu_LevelFailed::Close() {
    SetBlockInput(true);
    co_yield MenuBase::Close();
    SetBlockInput(false);
}

// Not linked to the screen: they close it and must go on to the title after that.
void Menu_LevelFailed::OnClickRetry() {
    if (IsBlockInput() || Co::IsRun(_handler)) return;
    _handler = Co::Run(Retry(), Co::eType::Update);
}

void Menu_LevelFailed::OnClickSkip() {
    if (IsBlockInput() || Co::IsRun(_handler)) return;
    _handler = Co::Run(Skip(), Co::eType::Update);
}

// The answer goes through a reference because a routine returns no value; `available` lives in the
// frame of Retry or Skip, which waits meanwhile. The banner is taken down before the error dialog
// and restored after it. Input is released here because the caller blocked it and returns at once
// on false.
Routine Menu_LevelFailed::CheckNetwork(bool& available) {
    available = Menu_Ads::CheckNetworkEnable();
    if (available) co_return;
    Menu_Ads* ads = Menu_Ads::Rent();
    if (ads) co_yield ads->Close();
    co_yield Menu_Error::OpenWhile();
    if (ads) co_yield ads->Open(Menu_Ads::eAdsType::RequestBannerLarge);
    SetBlockInput(false);
}

Routine Menu_LevelFailed::Retry() {
    SetBlockInput(true);
    bool available = false;
    co_yield CheckNetwork(available);
    if (!available) co_return;
    co_yield LevelEnd::Interstitial(_played_stage, false);
    co_yield Leave();
}

Routine Menu_LevelFailed::Skip() {
    SetBlockInput(true);
    bool available = false;
    co_yield CheckNetwork(available);
    if (!available) co_return;
    co_yield LevelEnd::Interstitial(_played_stage, true);
    // The level is settled only once the interstitial routine has ended, so a kill during the
    // video leaves the stage where it was.
    SaveDataHolder* holder = SaveDataHolder::instance();
    // Takes back the mark Open set, since a skipped level counts as cleared.
    holder->system_data.isLosed = false;
    LevelSettlement::Settle(holder->system_data, true);
    holder->SystemSave();
    co_yield Leave();
}

Routine Menu_LevelFailed::Leave() {
    Routine banner;
    if (Menu_Ads* ads = Menu_Ads::Rent()) banner = ads->Close();
    // The screen, the fade and the banner close in one combined run; the title follows after it.
    co_yield Co::Run(Co::eType::Update, Close(),
                     NUK::FadeManager::instance()->FadeStart(NUK::FadeManager::eFadeType::Color), banner);
    LevelEnd::OpenTitle();
}
