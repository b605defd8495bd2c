/*
 * Runs one visit of the gift box, from the stage check to the granted prize. Show resets the box
 * and offers either the free button or the video button, with a decline button following the
 * latter after a delay. A tap goes through StartAction, which lets one action run at a time and
 * blocks input around it. GetItem then picks, shows and grants the prize, and the last button
 * leads to Close, which grants nothing itself.
 */
#include "rewards/gift/Menu_GiftBox.h"

#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/settings/GameConstant.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "rewards/RewardGrant.h"
#include "rewards/RewardScreen.h"
#include "rewards/gift/Item_Gift.h"
#include "rewards/lottery/WeightedDraw.h"
#include "rewards/prize/PrizeSkins.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;
using eRewardType = Item_PrizeBase::PrizeData::eRewardType;

namespace {
// In the order of eBottomButton, whose values index this list and _button alike.
constexpr const char* kButtonPaths[] = {"Window/Buttons/Get", "Window/Buttons/GetFirst",
                                        "Window/Buttons/Next", "Window/Buttons/NextButton"};
}  // namespace

Menu_GiftBox* Menu_GiftBox::Rent() {
    return RewardScreen::Rent<Menu_GiftBox>();
}

bool Menu_GiftBox::CheckTiming(int stage) {
    // Stages 5, 9 and 13 leave 1 when divided by 4 and pass, while 6 leaves 2 and does not. Stage
    // 1 is below OPEN_MIN and passes only by the first test.
    return stage == OPEN_FIRST || (stage >= OPEN_MIN && stage % OPEN_SPAN == 1);
}

int Menu_GiftBox::GetSkin(eSkinReward find_type) {
    return PrizeSkins::PickRandom(PrizeSkins::Unowned(find_type));
}

Routine Menu_GiftBox::Initialize() {
    // Guards against adding the click listeners twice when Initialize runs again.
    if (!_bound) {
        _bound = true;
        hd::GameObject* root = gameObject();
        _gift_icon = hd::BindChild<Item_Gift>(root, "Window/Gift");
        _item_parameter = hd::BindChild<Item_Parameterview>(root, "Window/Parameter");
        _message = hd::BindChild<hd::GameObject>(root, "Window/Message");
        hd::Ref<Menu_GiftBox> self = this;
        for (int i = 0; i < static_cast<int>(eBottomButton::Max); ++i) {
            _button[static_cast<std::size_t>(i)] = hd::BindChild<hd::Button>(root, kButtonPaths[i]);
            if (!_button[static_cast<std::size_t>(i)]) continue;
            _button[static_cast<std::size_t>(i)]->onClick().AddListener([self, i] {
                if (!self) return;
                switch (static_cast<eBottomButton>(i)) {
                    case eBottomButton::Get:
                        self->OnClickGet();
                        break;
                    case eBottomButton::GetFirst:
                        self->OnClickGetFirst();
                        break;
                    // Next (decline) and NextButton (go on after the prize) both just close the
                    // screen.
                    default:
                        self->OnClickNext();
                        break;
                }
            });
        }
    }
    co_yield MenuBase::Initialize();
}

hd::Button* Menu_GiftBox::Button(eBottomButton which) const {
    return _button[static_cast<std::size_t>(which)].get();
}

bool Menu_GiftBox::isButtonShown(eBottomButton which) const {
    const hd::Button* b = Button(which);
    // A button missing from the layout counts as not shown, which also makes ShowButton give up
    // when there is no Get button.
    return b && b->gameObject()->activeSelf();
}

void Menu_GiftBox::ShowButtonNow(eBottomButton which, bool shown) {
    if (hd::Button* b = Button(which)) b->gameObject()->SetActive(shown);
}

Item_Gift* Menu_GiftBox::gift() const {
    return _gift_icon.get();
}

bool Menu_GiftBox::isParameterShown() const {
    return _item_parameter && _item_parameter->gameObject()->activeSelf();
}

// An id of 0 or less hides the bonuses and brings the message back; Show and Close use that as the
// reset.
void Menu_GiftBox::ShowParameter(int skin_id) {
    if (_message) _message->SetActive(skin_id <= 0);
    if (!_item_parameter) return;
    hd::GameObject* view = _item_parameter->gameObject();
    view->SetActive(skin_id > 0);
    if (skin_id <= 0) return;
    _item_parameter->SetSkinParameter(skin_id);
    TweenUtility::Play(TweenUtility::GetTweens(view, "in"), "in");
}

Routine Menu_GiftBox::Open(bool is_debug) {
    return Show(SaveDataHolder::instance()->system_data.stage, is_debug);
}

Routine Menu_GiftBox::Show(int stage, bool is_debug) {
    if (isOpen()) co_return;
    if (!CheckTiming(stage) && !is_debug) {
        // Close returns at once here, as the screen is not open.
        co_yield Close();
        co_return;
    }
    // A debug opening at a stage without a gift has this false, so it takes the video path.
    const bool first = stage == OPEN_FIRST;
    _prize.Setup();
    ShowButtonNow(eBottomButton::GetFirst, first);
    ShowButtonNow(eBottomButton::Get, !first);
    ShowButtonNow(eBottomButton::Next, false);
    ShowButtonNow(eBottomButton::NextButton, false);
    TweenUtility::Reset(tweens(), "in", false, true);
    TweenUtility::Pause(tweens());
    if (_gift_icon) _gift_icon->Setup();
    ShowParameter(0);
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);
    TweenUtility::Play(tweens(), "on_open_menu");
    SetBlockInput(true);
    co_yield MenuBase::Open();
    SetBlockInput(false);
    // Awaited, so for later gifts the routine ends only after the decline button has appeared or
    // been given up.
    if (!first) co_yield ShowButton(kDeclineDelay);
}

Routine Menu_GiftBox::ShowButton(float wait) {
    for (float left = wait; left > 0.0f; left -= hd::Time::deltaTime()) {
        // GetGift hides the Get button once the video has paid out, and that ends this countdown.
        if (!isButtonShown(eBottomButton::Get)) co_return;
        co_yield nullptr;
    }
    // Asked again for a gift taken during the last frame, and for a wait of 0, which skips the
    // loop.
    if (!isButtonShown(eBottomButton::Get)) co_return;
    hd::Button* next = Button(eBottomButton::Next);
    if (!next) co_return;
    // Visible but not clickable until its tween has ended.
    next->setInteractable(false);
    ShowButtonNow(eBottomButton::Next, true);
    co_yield TweenUtility::PlayWhileEnd(tweens(), "button_show");
    next->setInteractable(true);
}

Routine Menu_GiftBox::GetItem(int index) {
    TweenUtility::Play(tweens(), "on_open_box");
    Co::Run(RewardScreen::Confetti(), Co::eType::Update, gameObject());
    // The first gift never looks for a skin. Otherwise 0 means none is left to win, and the coin
    // branch below takes over.
    const int skin = index != FIRST_INDEX ? GetSkin(eSkinReward::Ads) : 0;
    if (skin > 0) {
        _prize = {skin, eRewardType::Skin, 0};
        // Granted before the display work, so the skin does not depend on what the layout
        // contains.
        RewardGrant::GiveSkin(skin);
        hd::EventLog::Emit("gift", {{"prize", _prize.Describe()}});
        if (_gift_icon) {
            _gift_icon->SetPrizeData(_prize);
            _gift_icon->PlayDance();
        }
        ShowParameter(skin);
        co_return;
    }
    const auto& settings = GameConstant::settings();
    // The drawn index matters only for coins. With three entries in GiftGetCoin, index 2 takes the
    // third and index 3 gives 0.
    const int coins = index == FIRST_INDEX ? settings.FirstGiftCoin
                      : index >= 0 && index < static_cast<int>(settings.GiftGetCoin.size())
                          ? settings.GiftGetCoin[static_cast<std::size_t>(index)]
                          : 0;
    _prize = {coins, eRewardType::Coin, 0};
    hd::EventLog::Emit("gift", {{"prize", _prize.Describe()}});
    if (_gift_icon) _gift_icon->SetPrizeData(_prize);
    // Leaves the opened box on view for a moment before the payment starts.
    co_yield NUK::Wait::Seconds(1.5f);
    co_yield RewardGrant::PayCoins(_gift_icon ? _gift_icon->GetCoinPos() : RewardScreen::ScreenPoint(nullptr),
                                   coins, "gift");
}

Routine Menu_GiftBox::GetFirstGift() {
    ShowButtonNow(eBottomButton::GetFirst, false);
    ShowButtonNow(eBottomButton::Next, false);
    co_yield GetItem(FIRST_INDEX);
    // Shown after GetItem has ended, so for coins the way out appears only once the payment
    // routine is done.
    ShowButtonNow(eBottomButton::NextButton, true);
}

Routine Menu_GiftBox::GetGift() {
    bool rewarded = false;
    co_yield Menu_Ads::RewardedAction([&rewarded] { rewarded = true; });
    // Without the reward the Get button stays, so the player can try again or decline.
    if (!rewarded) co_return;
    ShowButtonNow(eBottomButton::Get, false);
    ShowButtonNow(eBottomButton::Next, false);
    co_yield GetItem(WeightedDraw::Draw(GameConstant::settings().GiftLottery));
    ShowButtonNow(eBottomButton::NextButton, true);
}

void Menu_GiftBox::StartAction(Routine action) {
    // A refused action is dropped, not queued. The input test also turns taps away while the
    // screen is opening.
    if (Co::IsRun(_action) || isClosing() || IsBlockInput()) return;
    SetBlockInput(true);
    // Takes its values as parameters, not captures: parameters live in the coroutine's own frame,
    // while captures would go with the lambda when StartAction returns.
    auto guarded = [](hd::Ref<Menu_GiftBox> self, Routine inner) -> Routine {
        // Releases input however the action ends, including a video without a reward.
        hd::ScopeExit unblock([self] {
            if (self) self->SetBlockInput(false);
        });
        co_yield inner;
    };
    _action = Co::Run(guarded(this, std::move(action)), Co::eType::Update, gameObject());
}

void Menu_GiftBox::OnClickGet() {
    StartAction(GetGift());
}

void Menu_GiftBox::OnClickGetFirst() {
    StartAction(GetFirstGift());
}

void Menu_GiftBox::OnClickNext() {
    // Keeps the screen from closing in the middle of a video or a payment.
    if (Co::IsRun(_action) || isClosing()) return;
    Co::Run(Close(), Co::eType::Update, gameObject());
}

Routine Menu_GiftBox::Close() {
    if (!isOpen()) co_return;
    SetBlockInput(true);
    co_yield MenuBase::Close();
    // Cleared after the base Close, so the bonuses and the model stay visible until the screen has
    // gone.
    ShowParameter(0);
    if (_gift_icon) _gift_icon->DeleteModel();
    SetBlockInput(false);
}
