/*
 * Runs the chest screen, where keys (the record's rare coins) are spent to open chests. Open needs
 * a full set of keys, lays out the prizes and hands over to TurnLoop, which runs Execute once a
 * round. Tapped chests call PlayScratchProduction alongside that loop; the two sides meet in the
 * round's counter and in the running animation, which Execute watches. After each round Execute
 * either ends the visit or, for a watched video, refills the keys. Prizes leave the list as they
 * are won, so none is given twice.
 */
#include "rewards/chest/Menu_Chest.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/haptics/Haptics.h"
#include "data/masterdata/MasterDataManager.h"
#include "data/masterdata/MasterData_Skin.h"
#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/settings/GameConstant.h"
#include "level/settings/GameSounds.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/Random.h"
#include "rewards/RewardGrant.h"
#include "rewards/RewardScreen.h"
#include "rewards/chest/Item_Chest.h"
#include "rewards/chest/Item_ChestButton.h"
#include "rewards/lottery/WeightedDraw.h"
#include "rewards/prize/PrizeSkins.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;
using eRewardType = Item_PrizeBase::PrizeData::eRewardType;

namespace {

// Must keep the order of eBottomButton: Initialize stores the button found under entry i at index
// i, and bottomButton looks it up by the enum's value.
constexpr const char* kButtonNames[] = {"Get", "NoThanks", "Next"};
/// Seconds before "No thanks" shows beside "Get".
constexpr float kNoThanksDelay = 2.0f;

SystemSaveData& Record() {
    return SaveDataHolder::instance()->system_data;
}

int MaxKeys() {
    return GameConstant::settings().MaxRareCoinNum;
}

Item_PrizeBase::PrizeData Coins(int index) {
    const auto& coins = GameConstant::settings().ChestGetCoin;
    // Clamps the index into the table: -1 gives the first entry, and 9 in a table of four gives
    // index 3. The table needs at least one entry.
    const std::size_t i = std::min(static_cast<std::size_t>(std::max(index, 0)), coins.size() - 1);
    return {coins[i], eRewardType::Coin, 0};
}

}  // namespace

Menu_Chest* Menu_Chest::Rent() {
    return RewardScreen::Rent<Menu_Chest>();
}

int Menu_Chest::GetSkin(eSkinReward find_type) {
    std::vector<int> candidates = PrizeSkins::Unowned(find_type);
    // The last skin is held back while another can still be drawn, so it comes up only when it is
    // the sole candidate.
    if (candidates.size() > 1) std::erase(candidates, kLastSkinId);
    return PrizeSkins::PickRandom(candidates);
}

std::vector<Menu_Chest::PrizeData> Menu_Chest::FillPrizes(bool& is_first) {
    const auto& settings = GameConstant::settings();
    SystemSaveData& record = Record();
    std::vector<PrizeData> prizes(ITEM_COUNT_MAX);
    is_first = false;
    // Slot 0 is the prize shown as the best reward. It is the first skin if not owned, else the
    // second, else a random unowned prize skin, and with none left the last entry of the coin
    // table. Only the first case sets is_first, which makes PickPrize give it on the opening tap.
    if (!record.FindSkin(settings.ChestFirstSkinId).isOpen) {
        prizes[0] = {settings.ChestFirstSkinId, eRewardType::Skin, 0};
        is_first = true;
    } else if (!record.FindSkin(settings.ChestSecondSkinId).isOpen) {
        prizes[0] = {settings.ChestSecondSkinId, eRewardType::Skin, 0};
    } else if (const int skin = GetSkin(eSkinReward::Prize); skin > 0) {
        prizes[0] = {skin, eRewardType::Skin, 0};
    } else {
        prizes[0] = Coins(static_cast<int>(settings.ChestGetCoin.size()) - 1);
    }
    // The other slots hold coins, one draw each, so the same amount can appear more than once.
    for (int i = 1; i < ITEM_COUNT_MAX; ++i)
        prizes[static_cast<std::size_t>(i)] = Coins(WeightedDraw::Draw(settings.ChestLottery));
    return prizes;
}

Item_Chest* Menu_Chest::chest(int index) const {
    return index >= 0 && index < ITEM_COUNT_MAX ? _item_prizes[static_cast<std::size_t>(index)].get()
                                                : nullptr;
}

Item_ChestButton* Menu_Chest::bottomButton(eBottomButton which) const {
    return _bottom_btn_param[static_cast<std::size_t>(which)].get();
}

Routine Menu_Chest::Initialize() {
    // Binding runs once. A repeat would append the keys to _key_full again and give each chest a
    // second click listener.
    if (!_bound) {
        _bound = true;
        hd::GameObject* root = gameObject();
        for (int i = 0; i < ITEM_COUNT_MAX; ++i) {
            auto* chest = hd::BindChild<Item_Chest>(root, fmt::format("Window/Chests/Chest{}", i));
            if (chest) chest->Initialize(this);
            _item_prizes[static_cast<std::size_t>(i)] = chest;
        }
        for (int i = 0; i < static_cast<int>(eBottomButton::Max); ++i) {
            auto* button =
                hd::BindChild<Item_ChestButton>(root, fmt::format("Window/Buttons/{}", kButtonNames[i]));
            if (button) button->Initialize();
            _bottom_btn_param[static_cast<std::size_t>(i)] = button;
        }
        _button_root = hd::BindChild<hd::GameObject>(root, "Window/Buttons");
        _key_count_root = hd::BindChild<hd::GameObject>(root, "Window/Keys");
        _select_where_to_cut = hd::BindChild<hd::GameObject>(root, "Window/Instruction");
        _best_reward = hd::BindChild<Item_PrizeBase>(root, "Window/Best");
        if (_best_reward) _best_reward->Initialize();
        for (int j = 0; j < MaxKeys(); ++j)
            _key_full.emplace_back(
                hd::BindChild<hd::GameObject>(root, fmt::format("Window/Keys/Key{}/Full", j)));
    }
    co_yield MenuBase::Initialize();
}

void Menu_Chest::ShowKeys(int keys) {
    // Key j is lit when j is below the count: 2 keys light slots 0 and 1, and a count of 0 or less
    // lights none.
    for (std::size_t j = 0; j < _key_full.size(); ++j)
        if (_key_full[j]) _key_full[j]->SetActive(static_cast<int>(j) < keys);
}

bool Menu_Chest::isAnyChestPlaying() const {
    return Co::IsRun(_play_scratch_production);
}

Routine Menu_Chest::Open() {
    if (isOpen()) co_return;
    TweenUtility::Reset(tweens(), "bottom_in", false, true);
    SystemSaveData& record = Record();
    // A visit needs the full set: if that is 3, a record with 2 keys shows nothing and the routine
    // ends.
    if (record.rareCoinNum() < MaxKeys()) {
        co_yield Close();
        co_return;
    }
    const auto skins =
        MasterDataManager::IsAvailable() ? MasterDataManager::instance()->Get<MasterData_Skin>() : nullptr;
    // Counts the prize skins owned before this visit. PickPrize depends on this number, so it
    // stays as it is when a skin is won later on.
    _opend_skin_count = 0;
    if (skins)
        for (const auto& row : skins->rows())
            if (row.reward_as == static_cast<int>(eSkinReward::Prize) && record.FindSkin(row.id).isOpen)
                ++_opend_skin_count;
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);

    // The first counter covers the round and is cleared by RefillKeys; the total runs on through
    // the whole visit.
    _scratch_count = 0;
    _scratch_count_total = 0;
    _scratch_reset_count = SCRATCH_COUNT_MAX;
    _opened.clear();
    for (auto& chest : _item_prizes)
        if (chest) chest->Setup();
    // The best reward is taken from slot 0 right after this, before any opening erases entries and
    // shifts the rest.
    _lottery_data = FillPrizes(_is_first);
    if (_best_reward) {
        _best_reward->Setup();
        _best_reward->SetPrizeData(_lottery_data[0]);
    }
    TweenUtility::Play(tweens(), "best_reward");
    for (int j = 0; j < MaxKeys(); ++j) {
        TweenUtility::Pause(tweens(), fmt::format("key{:d}_lost", j));
        TweenUtility::Reset(tweens(), fmt::format("key{:d}_get", j), true, true);
    }
    for (auto& button : _bottom_btn_param)
        if (button) button->Setup();
    ShowKeys(record.rareCoinNum());

    // Keeps taps off the chests until the screen is fully open.
    SetBlockInput(true);
    co_yield MenuBase::Open();
    SetBlockInput(false);
    // The previous visit left this true, and TurnLoop would skip its rounds and close at once.
    _is_finish = false;
    // Waiting here makes Open last for the whole visit, closing included.
    co_yield TurnLoop();
}

Routine Menu_Chest::TurnLoop() {
    while (!_is_finish) {
        SetBlockInput(true);
        if (_select_where_to_cut) _select_where_to_cut->SetActive(true);
        if (_button_root) _button_root->SetActive(false);
        if (_key_count_root) _key_count_root->SetActive(true);
        TweenUtility::Play(tweens(), "bottom_in");
        while (TweenUtility::IsPlaying(tweens(), "key0_get")) co_yield nullptr;
        SetBlockInput(false);
        // Brings the keys in line with the record, which RefillKeys has raised by now if a video
        // was watched.
        ShowKeys(Record().rareCoinNum());
        co_yield Execute();
    }
    co_yield Close();
}

// Waits for the count and for the animation, because the count rises when a chest starts to open.
// On the count alone, the buttons would come up over the last chest's opening.
Routine Menu_Chest::Execute() {
    while (_scratch_count < _scratch_reset_count || isAnyChestPlaying()) co_yield nullptr;
    if (_select_where_to_cut) _select_where_to_cut->SetActive(false);
    if (_key_count_root) _key_count_root->SetActive(false);
    if (_button_root) _button_root->SetActive(true);
    Item_ChestButton* get = bottomButton(eBottomButton::Get);
    Item_ChestButton* no_thanks = bottomButton(eBottomButton::NoThanks);
    Item_ChestButton* next = bottomButton(eBottomButton::Next);
    // With all chests opened, or without both choice buttons, there is nothing to choose: Next
    // alone is shown, if it exists, and the visit ends.
    if (_scratch_count_total >= ITEM_COUNT_MAX || !get || !no_thanks) {
        if (next) co_yield next->ShowButton(0.0f);
        _is_finish = true;
        co_return;
    }
    // The two waits run side by side because ShowButton ends only on its own button's click. The
    // one not chosen would wait on, so both routines are ended and both buttons hidden by hand.
    Routine get_wait = Co::Run(get->ShowButton(0.0f), Co::eType::Update, gameObject());
    Routine no_wait = Co::Run(no_thanks->ShowButton(kNoThanksDelay), Co::eType::Update, gameObject());
    while (!get->isClick() && !no_thanks->isClick()) co_yield nullptr;
    // If both were clicked in the same frame, Get wins.
    const bool wants_video = get->isClick();
    Co::End(get_wait);
    Co::End(no_wait);
    get->HiddenButton();
    no_thanks->HiddenButton();
    if (!wants_video) {
        _is_finish = true;
        co_return;
    }
    SetBlockInput(true);
    // Only the reward callback sets this, so a video that brings no reward ends the visit just as
    // NoThanks does.
    bool rewarded = false;
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    SetBlockInput(false);
    if (!rewarded) {
        _is_finish = true;
        co_return;
    }
    co_yield RefillKeys();
}

Routine Menu_Chest::RefillKeys() {
    // Limits the round to the chests still closed: with 8 chests and rounds of 3, after 6 openings
    // it is min(3, 8 - 6) = 2. Otherwise Execute would wait for a chest that is not there.
    _scratch_reset_count = std::min(_scratch_reset_count, ITEM_COUNT_MAX - _scratch_count_total);
    _scratch_count = 0;
    for (int i = 0; i < MaxKeys(); ++i) {
        TweenUtility::Pause(tweens(), fmt::format("key{:d}_lost", i));
        // The menu and the slot are parameters, not captures: a coroutine copies its parameters
        // into its frame, while captures live in the lambda object, which is gone after this pass
        // of the loop.
        auto pop = [](hd::Ref<Menu_Chest> self, int slot) -> Routine {
            // Staggers the keys: slot 0 starts without delay, slot 2 after 0.4 seconds.
            co_yield NUK::Wait::Seconds(static_cast<float>(slot) * 0.2f);
            // The menu may have gone during the wait.
            if (!self) co_return;
            co_yield TweenUtility::PlayWhileEnd(self->tweens(), fmt::format("key{:d}_get", slot));
            Haptics::Medium();
            GameSounds::Play(GameSounds::kKey);
        };
        Co::Run(pop(this, i), Co::eType::Update, gameObject());
    }
    // Draws the count from before the refill; the full set is drawn by TurnLoop once the first
    // key's animation is over.
    ShowKeys(Record().rareCoinNum());
    // Sets the full number instead of adding to it, and saves at once because the video has
    // already been watched.
    Record().setRareCoinNum(MaxKeys());
    SaveDataHolder::instance()->SystemSave();
    if (_play_scratch_production) Co::End(_play_scratch_production);
    co_return;
}

int Menu_Chest::PickPrize(int n) const {
    const int left = static_cast<int>(_lottery_data.size());
    // The result is an index into the prizes still left, and n counts this visit's openings from
    // 0. A player who lacks the first skin gets it from whichever chest is tapped first.
    if (n == 0 && _is_first) return 0;
    // The steering below applies only when exactly one prize skin was owned before the visit and
    // more than one prize is left; otherwise the pick is even over what remains.
    if (_opend_skin_count != 1 || left <= 1) return hd::Random::Range(0, left);
    // Slot 0 is held back on the first opening and given on the second. It is still at index 0
    // then, since the first pick starts at 1 and erases a later entry.
    if (n == 1) return 0;
    if (n == 0) return hd::Random::Range(1, left);
    return hd::Random::Range(0, left);
}

void Menu_Chest::GetItem(const PrizeData& prize, hd::Vector2 coin_from) {
    _opened.push_back(prize);
    hd::EventLog::Emit("chest", {{"prize", prize.Describe()}});
    if (prize.type == eRewardType::Skin) {
        // For a skin, count carries the skin's id, not an amount.
        RewardGrant::GiveSkin(prize.count);
        Co::Run(RewardScreen::Confetti(), Co::eType::Update, gameObject());
    } else {
        // Not waited for, so the coins fly while the chest plays its opening.
        Co::Run(RewardGrant::PayCoins(coin_from, prize.count, "chest"), Co::eType::Update, gameObject());
    }
}

Routine Menu_Chest::PlayScratchProduction(Item_Chest* chest, std::function<void(bool)> result) {
    // Refuses before anything is counted or spent; the false result makes the chest tappable
    // again.
    if (_scratch_count >= SCRATCH_COUNT_MAX || _lottery_data.empty() || !chest) {
        if (result) result(false);
        co_return;
    }
    // Both counters move before the first wait, so a chest tapped during this animation already
    // sees them. The total is read before it rises, which gives 0 for the visit's first chest.
    ++_scratch_count;
    const int n = _scratch_count_total++;
    const int index = PickPrize(n);
    // A copy, because the erase below would leave a reference into the list pointing at the wrong
    // prize or past its end.
    const PrizeData prize = _lottery_data[static_cast<std::size_t>(index)];
    _lottery_data.erase(_lottery_data.begin() + index);
    SystemSaveData& record = Record();
    // The key is spent in the same write as the prize.
    record.setRareCoinNum(record.rareCoinNum() - 1);
    GetItem(prize, chest->GetCoinPos());
    ShowKeys(record.rareCoinNum());
    _play_scratch_production = Co::Run(chest->PlayProduction(prize), Co::eType::Update, gameObject());
    // The loop checks this reference each frame, so it stops without touching the menu once that
    // is gone.
    hd::Ref<Menu_Chest> self = this;
    while (self && Co::IsRun(self->_play_scratch_production)) co_yield nullptr;
    if (result) result(true);
}

Routine Menu_Chest::Close() {
    if (!isOpen()) co_return;
    SetBlockInput(true);
    co_yield MenuBase::Close();
    // The models go only after the closing has ended, so the prizes stay in view until then.
    if (_best_reward) _best_reward->DeleteModel();
    for (auto& chest : _item_prizes)
        if (chest) chest->DeleteModel();
    SetBlockInput(false);
}
