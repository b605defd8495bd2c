/*
 * Offers the player one affordable coin skin in a dialog and sells it. Open takes the skin found
 * by GetSkin, notes its id, fills the window in Setup and then waits in turn for the banner, the
 * coin display and the dialog before the model dances. The Get button starts the Buy coroutine,
 * which pays and then closes the dialog; Later just closes it. Initialize has to run before Open,
 * since the children and buttons are bound there.
 */
#include "rewards/skin/Menu_NewSkin.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/masterdata/MasterDataManager.h"
#include "data/save/SystemSaveData.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/CoinDisplay.h"
#include "rewards/CoinPurchase.h"
#include "rewards/skin/Item_Parameterview.h"
#include "services/ads/Menu_Ads.h"

using NUK::Co;
using NUK::Routine;

Routine Menu_NewSkin::Initialize() {
    // Binding once keeps a repeated Initialize from adding the button handlers again and from
    // forgetting which skins were already offered.
    if (!_bound) {
        _bound = true;
        hd::GameObject* root = gameObject();
        _get_button = hd::BindChild<hd::GameObject>(root, "Window/Buttons/Get");
        _later_button = hd::BindChild<hd::GameObject>(root, "Window/Buttons/Later");
        _skin_model = hd::BindChild<Item_SkinModel>(root, "Window/Stage/Model");
        _coin_num = hd::BindChild<hd::Text>(root, "Window/Buttons/Get/Face/Price");
        _item_parameter = hd::BindChild<Item_Parameterview>(root, "Window/Parameter");
        BindDefaultButton("Window/Buttons/Get", [this] { OnClickGet(); });
        BindButton("Window/Buttons/Later", [this] { OnClickNext(); });
        _notification_ids.clear();
    }
    co_yield MenuBase::Initialize();
}

std::optional<MasterData_Skin::Skin> Menu_NewSkin::GetSkin() const {
    return GetSkin(CoinPurchase::Record().stage);
}

// Picks the cheapest coin skin that is unowned, not offered before and within the player's coins.
// With 300 coins and rows priced 200, 100, 100 and 500, the third row is chosen. Stages before
// kFirstStage get no offer.
std::optional<MasterData_Skin::Skin> Menu_NewSkin::GetSkin(int stage) const {
    const SystemSaveData& record = CoinPurchase::Record();
    if (stage < kFirstStage || !MasterDataManager::IsAvailable()) return std::nullopt;
    const auto skins = MasterDataManager::instance()->Get<MasterData_Skin>();
    if (!skins) return std::nullopt;
    std::optional<MasterData_Skin::Skin> best;
    for (const auto& row : skins->rows()) {
        if (row.reward_as != static_cast<int>(eSkinReward::Coin)) continue;
        if (std::find(_notification_ids.begin(), _notification_ids.end(), row.id) != _notification_ids.end()) continue;
        if (row.release_count > record.coinNum()) continue;
        // Searches skinList directly, so that merely considering a skin adds no entry to the
        // record.
        const bool owned = std::any_of(record.skinList.begin(), record.skinList.end(),
                                       [&](const SaveData_Skin& s) { return s.id == row.id && s.isOpen; });
        if (owned) continue;
        // Of equal prices the last in table order wins.
        if (!best || row.release_count <= best->release_count) best = row;
    }
    return best;
}

void Menu_NewSkin::ShowButtons(bool shown) {
    if (_get_button) _get_button->SetActive(shown);
    if (_later_button) _later_button->SetActive(shown);
}

void Menu_NewSkin::Setup(const MasterData_Skin::Skin& data) {
    ShowButtons(true);
    if (_coin_num) _coin_num->setText(fmt::format("{}", data.release_count));
    if (_skin_model) _skin_model->SetSkin(data.id);
    if (_item_parameter) _item_parameter->SetSkinParameter(data.id);
}

Routine Menu_NewSkin::Open(bool) {
    return Open(GetSkin());
}

Routine Menu_NewSkin::Open(std::optional<MasterData_Skin::Skin> master) {
    if (isOpen()) co_return;
    // The menu may be destroyed while the coroutine waits, so self is tested after a wait before
    // members are used again.
    const hd::Ref<Menu_NewSkin> self(this);
    _target_master_data = std::move(master);
    if (!_target_master_data) {
        co_yield Close();
        co_return;
    }
    // Noted on opening, not on buying, so a skin turned down with Later is not picked by GetSkin
    // again.
    _notification_ids.push_back(_target_master_data->id);
    Setup(*_target_master_data);
    NUK::TweenUtility::Reset(tweens(), "on_open_menu", false, true);
    if (Menu_Ads* ads = Menu_Ads::Rent()) co_yield ads->Open(Menu_Ads::eAdsType::BannerSmall);
    if (!self) co_return;
    co_yield CoinDisplay::Open();
    if (!self) co_return;
    co_yield DialogBase::Open();
    if (!self) co_return;
    if (_skin_model) _skin_model->PlayMotion(GameConstant::eCharacterMotion::Dance01);
    NUK::TweenUtility::Play(tweens(), "on_open_menu");
}

Routine Menu_NewSkin::Close() {
    const hd::Ref<Menu_NewSkin> self(this);
    co_yield DialogBase::Close();
    // The model is cleared only once the dialog has closed, so the window does not lose its figure
    // while still closing.
    if (self && _skin_model) _skin_model->Clear();
}

bool Menu_NewSkin::isBuying() const {
    return Co::IsRun(_buying);
}

void Menu_NewSkin::OnClickGet() {
    // Without the isBuying check a second tap could start another Buy while the first is still
    // counting the coins down. The target check matters because Buy dereferences it untested.
    if (isBuying() || !isOpenWithoutClosing() || !_target_master_data) return;
    _buying = Co::Run(Buy(), Co::eType::Update, gameObject());
}

void Menu_NewSkin::OnClickNext() {
    if (isBuying()) return;
    StartClose();
}

Routine Menu_NewSkin::Buy() {
    const hd::Ref<Menu_NewSkin> self(this);
    // Both buttons stay hidden for the rest of this showing; Setup brings them back at the next
    // offer.
    ShowButtons(false);
    const MasterData_Skin::Skin skin = *_target_master_data;
    const bool bought = CoinPurchase::Pay(CoinPurchase::SkinName(skin.id), skin.release_count, [&skin] {
        SaveData_Skin& data = CoinPurchase::Record().FindSkin(skin.id);
        data.isOpen = true;
        data.isNew = true;
        CoinPurchase::Wear(skin.id);
    });
    if (bought) {
        CoinDisplay::PlayConfetti();
        // At once: the offer launches no flying coin, and a deferred count would wait for one.
        co_yield CoinDisplay::CountTo(CoinPurchase::Record().coinNum(), true);
    }
    // Reached after a refused payment too, so the dialog closes whether or not the skin was
    // bought.
    if (self) StartClose();
}
