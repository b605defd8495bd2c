#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "rewards/prize/Item_SkinModel.h"

namespace hd {
class GameObject;
class Text;
}  // namespace hd

/// A prize on show in a reward screen (a chest's, the gift box's): coins ("Coin", its count
/// "Coin/Count") or a skin ("Skin", its caption "Skin/Name", worn by the runner model
/// "Skin/Model"), both hidden until set. The widget paths are from the item's own object.
/// Main-thread only.
class Item_PrizeBase : public hd::ComponentT<Item_PrizeBase> {
public:
    /// One prize: coins (count = coins) or a skin (count = skin id).
    struct PrizeData {
        enum class eRewardType : int { None = -1, Coin = 0, Skin = 1, Max = 2 };
        int count = 0;
        eRewardType type = eRewardType::None;
        int lottery_wait = 0;

        void Setup() { *this = {}; }
        /// "reward_00" for coins, empty otherwise.
        std::string GetIconName() const { return type == eRewardType::Coin ? "reward_00" : ""; }
        /// As the events write it: "coin:25", "skin:13", "none".
        std::string Describe() const;
        bool operator==(const PrizeData&) const = default;
    };

    /// Binds the widgets (once).
    void Initialize();
    /// Hides both prize kinds and gives the model back.
    void Setup();
    /// Shows the prize: the coin count, or the skin's caption and the model wearing it.
    void SetPrizeData(const PrizeData& data);
    /// Gives the shown model back to the pack.
    void DeleteModel();
    /// The shown model dances: Dance00 or Dance01, as likely.
    void PlayDance();
    /// The runner model of a skin prize (null without one in the layout).
    Item_SkinModel* skinModel() const { return _skin_model.get(); }
    /// The screen point of the coin image (where paid coins fly from).
    hd::Vector2 GetCoinPos() const;
    const PrizeData& prize() const { return _prize; }

    Item_PrizeBase() = default;
    // A clone binds its own widgets.
    Item_PrizeBase(const Item_PrizeBase& other) : hd::ComponentT<Item_PrizeBase>(other) {}

private:
    hd::Ref<hd::GameObject> _coin_root, _skin_root;
    hd::Ref<hd::Text> _coin_count, _skin_name;
    hd::Ref<Item_SkinModel> _skin_model;
    PrizeData _prize;
    bool _bound = false;
};
