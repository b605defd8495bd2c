#include "rewards/prize/Item_PrizeBase.h"

#include <fmt/format.h>

#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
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
}

void Item_PrizeBase::Setup() {
    Initialize();
    _prize.Setup();
    if (_coin_root) _coin_root->SetActive(false);
    if (_skin_root) _skin_root->SetActive(false);
}

void Item_PrizeBase::SetPrizeData(const PrizeData& data) {
    Initialize();
    _prize = data;
    const bool coin = data.type == PrizeData::eRewardType::Coin;
    const bool skin = data.type == PrizeData::eRewardType::Skin;
    if (coin && _coin_count) _coin_count->setText(std::to_string(data.count));
    if (skin && _skin_name) _skin_name->setText(fmt::format("SKIN #{}", data.count));
    if (_coin_root) _coin_root->SetActive(coin);
    if (_skin_root) _skin_root->SetActive(skin);
}

hd::Vector2 Item_PrizeBase::GetCoinPos() const {
    const hd::GameObject* coin = _coin_root.get();
    return RewardScreen::ScreenPoint(coin ? coin->transform() : transform());
}
