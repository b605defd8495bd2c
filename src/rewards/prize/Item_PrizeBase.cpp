/*
 * Shows one prize as either a coin count or a skin on a runner model, and switches between the
 * two. Setup and SetPrizeData both bind the widgets through Initialize, so either may be called
 * first. A widget the layout lacks is skipped, and the prize is stored all the same.
 */
#include "rewards/prize/Item_PrizeBase.h"

#include <fmt/format.h>

#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/RewardScreen.h"

std::string Item_PrizeBase::PrizeData::Describe() const {
    switch (type) {
        case eRewardType::Coin:
            return fmt::format("coin:{}", count);
        case eRewardType::Skin:
            return fmt::format("skin:{}", count);
        case eRewardType::None:
        case eRewardType::Max:
            break;
    }
    return "none";
}

void Item_PrizeBase::Initialize() {
    if (_bound) return;
    _bound = true;
    hd::GameObject* root = gameObject();
    _coin_root = hd::BindChild<hd::GameObject>(root, "Coin");
    _coin_count = hd::BindChild<hd::Text>(root, "Coin/Count");
    _skin_root = hd::BindChild<hd::GameObject>(root, "Skin");
    _skin_name = hd::BindChild<hd::Text>(root, "Skin/Name");
    _skin_model = hd::BindChild<Item_SkinModel>(root, "Skin/Model");
}

void Item_PrizeBase::Setup() {
    Initialize();
    _prize.Setup();
    // The model goes back before its root is hidden, so an unused item holds no rented rig.
    DeleteModel();
    if (_coin_root) _coin_root->SetActive(false);
    if (_skin_root) _skin_root->SetActive(false);
}

void Item_PrizeBase::DeleteModel() {
    if (_skin_model) _skin_model->Clear();
}

void Item_PrizeBase::PlayDance() {
    if (!_skin_model || !_skin_model->rig()) return;
    // The upper end of the integer range is exclusive, so the draw is 0 or 1.
    _skin_model->PlayMotion(hd::Random::Range(0, 2) == 0 ? GameConstant::eCharacterMotion::Dance00
                                                         : GameConstant::eCharacterMotion::Dance01);
}

void Item_PrizeBase::SetPrizeData(const PrizeData& data) {
    Initialize();
    _prize = data;
    const bool coin = data.type == PrizeData::eRewardType::Coin;
    const bool skin = data.type == PrizeData::eRewardType::Skin;
    if (coin && _coin_count) _coin_count->setText(std::to_string(data.count));
    if (skin && _skin_name) _skin_name->setText(fmt::format("SKIN #{}", data.count));
    // Called for coins as well: skin 0 makes the model give back a rig left from an earlier skin
    // prize.
    if (_skin_model) _skin_model->SetSkin(skin ? data.count : 0);
    if (_coin_root) _coin_root->SetActive(coin);
    if (_skin_root) _skin_root->SetActive(skin);
}

hd::Vector2 Item_PrizeBase::GetCoinPos() const {
    // Without a coin widget the item's own position serves as the starting point.
    const hd::GameObject* coin = _coin_root.get();
    return RewardScreen::ScreenPoint(coin ? coin->transform() : transform());
}
