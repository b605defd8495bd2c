#pragma once
#include <string>
#include <string_view>
#include "platform/ui/Image.h"
#include "platform/ui/TextGraphic.h"

#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "rewards/coin/CounterItem.h"

/// The coin counter of "Canvas_Coin" (child "Coin"): the number "Count" beside the icon "Icon".
/// It stands for coinNum() and shows a count of one second towards each new value; a deferred
/// count waits until the first flying coin lands. Main-thread only.
class Item_Coin : public hd::ComponentT<Item_Coin, CounterItem> {
public:
    /// Seconds a count takes.
    static constexpr float kCountDuration = 1.0f;
    /// At most this many coins fly for one grant.
    static constexpr int kMaxFlyingCoins = 20;

    /// Gathers the tweens and takes the record's coins as value and text.
    NUK::Routine Initialize() override;

    /// The value the counter stands for (the text may still be counting towards it).
    int coinNum() const { return _coin_num; }
    /// Value and text at once.
    void SetCoinValue(int value);
    /// Adds coins to the record (capped), flies coins from `from_pos` (a screen point) to the icon
    /// and counts to the new total; ends when the coins have landed and the count is done. The
    /// caller saves the record. Reported as {"event":"coins","before","after","reason"}.
    NUK::Routine GetCoin(hd::Vector2 from_pos, int add_value, bool immediate_count_up, std::string reason);
    /// Counts the text from `before_value` to `after_value` over a second (at once, or from the
    /// first coin's landing), popping "count_up" while it rises; then value and text are the
    /// after value. A newer call stops this one's count and its value wins.
    NUK::Routine UpdateValue(int before_value, int after_value, bool immediate_count_up);
    /// Lets a deferred count start (each landing coin calls it with true).
    void SetPermissionCountUp(bool flg) { _is_permission_count_up = flg; }
    bool isPermissionCountUp() const { return _is_permission_count_up; }
    /// Whether a count is running.
    bool isCounting() const;
    /// Where the icon is: on the game's screen-space canvases a world position is a screen point.
    hd::Vector3 GetIconImagePos() const;
    hd::Text* coinText() const { return _coin_text.get(); }

    /// The coins event every change of the record's coins is reported by.
    static void ReportCoins(int before, int after, std::string_view reason);

private:
    void SetCoinValueText(int value);
    NUK::Routine CountUp(int before_value, int after_value, bool immediate_count_up);

    hd::Ref<hd::Text> _coin_text;
    hd::Ref<hd::Image> _coin_icon;
    int _coin_num = 0;
    NUK::Routine _count_up_routine;
    bool _is_permission_count_up = true;
};
