/*
 * Grants coins and counts the shown number towards the new total. GetCoin changes the record
 * first, then runs UpdateValue beside the coin flight; UpdateValue starts CountUp and polls it,
 * while CountUp writes the text frame by frame. A deferred count holds until
 * _is_permission_count_up is raised, which a landing Item_CoinEffect does. _coin_num takes the new
 * total at once, so the text can lag behind it.
 */
#include "rewards/coin/Item_Coin.h"

#include <algorithm>
#include <cstdint>

#include "data/save/SaveDataHolder.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameSounds.h"
#include "platform/app/EventLog.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/coin/CountSum.h"
#include "rewards/coin/Menu_CoinEffect.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

void Item_Coin::ReportCoins(int before, int after, std::string_view reason) {
    hd::EventLog::Emit("coins", {{"before", before}, {"after", after}, {"reason", std::string(reason)}});
}

Routine Item_Coin::Initialize() {
    co_yield CounterItem::Initialize();
    _coin_text = hd::BindChild<hd::Text>(gameObject(), "Count");
    _coin_icon = hd::BindChild<hd::Image>(gameObject(), "Icon");
    SetCoinValue(SaveDataHolder::instance()->system_data.coinNum());
}

void Item_Coin::SetCoinValue(int value) {
    _coin_num = value;
    SetCoinValueText(value);
}

void Item_Coin::SetCoinValueText(int value) {
    if (_coin_text) _coin_text->setText(std::to_string(value));
}

bool Item_Coin::isCounting() const {
    return Co::IsRun(_count_up_routine);
}

hd::Vector3 Item_Coin::GetIconImagePos() const {
    return (_coin_icon ? _coin_icon->transform() : transform())->position();
}

Routine Item_Coin::GetCoin(hd::Vector2 from_pos, int add_value, bool immediate_count_up, std::string reason) {
    SystemSaveData& record = SaveDataHolder::instance()->system_data;
    const int saved_before = record.coinNum();
    record.setCoinNum(CountSum(saved_before, add_value));
    ReportCoins(saved_before, record.coinNum(), reason);

    const hd::Vector3 to = GetIconImagePos();
    const int before = _coin_num;
    // Read back instead of computed: the setter caps the count, so the record may hold less than
    // the sum.
    const int after = record.coinNum();
    _coin_num = after;
    Menu_CoinEffect* effect = Menu_CoinEffect::Rent();
    // Without coins to land, a deferred count would wait for ever.
    const bool flies = effect && effect->canFly();
    // Started on its own, not yielded, so the count and the flight overlap; the loop at the end
    // waits for the count if it outlasts the coins.
    Routine count =
        Co::Run(UpdateValue(before, after, immediate_count_up || !flies), Co::eType::Update, gameObject());
    if (flies) {
        const hd::Vector3 from{from_pos.x, from_pos.y, to.z};
        // A grant of 500 sends 20 coins and one of 5 sends 5; the count covers the full amount
        // either way.
        co_yield effect->Open(from, to, std::clamp(add_value, 0, kMaxFlyingCoins));
    }
    while (Co::IsRun(count)) co_yield nullptr;
}

Routine Item_Coin::UpdateValue(int before_value, int after_value, bool immediate_count_up) {
    if (Co::IsRun(_count_up_routine)) Co::End(_count_up_routine);
    co_yield nullptr;
    Routine count =
        Co::Run(CountUp(before_value, after_value, immediate_count_up), Co::eType::Update, gameObject());
    // The local copy marks this call's own run, so comparing it with the member later shows
    // whether another call has replaced it.
    _count_up_routine = count;
    for (;;) {
        if (!Co::IsRun(count)) {
            // A newer call stopped this count; its value is the one to keep.
            if (_count_up_routine == count) {
                SetCoinValue(after_value);
                _count_up_routine.reset();
            }
            co_yield nullptr;
            co_return;
        }
        // The pop repeats while the number rises; a falling or still deferred count just passes a
        // frame. Each pop is played to its end, so the final value is settled only after the pop
        // in progress.
        if (before_value < after_value && _is_permission_count_up)
            co_yield TweenUtility::PlayWhileEnd(_tweens, "count_up");
        else
            co_yield nullptr;
        co_yield nullptr;
    }
}

Routine Item_Coin::CountUp(int before_value, int after_value, bool immediate_count_up) {
    const std::int64_t d = static_cast<std::int64_t>(after_value) - before_value;
    if (!immediate_count_up) {
        // The flag stays raised after a landing, so each deferred count has to lower it before
        // waiting.
        _is_permission_count_up = false;
        while (!_is_permission_count_up) co_yield nullptr;
    }
    if (d > 0) GameSounds::Play(GameSounds::kCoinCount);
    for (float t = 0.0f;;) {
        t += hd::Time::deltaTime();
        if (t >= kCountDuration) {
            SetCoinValueText(after_value);
            co_yield nullptr;
            co_return;
        }
        // From 100 to 300, half a second in: 0.5 * 200 = 100 is added and the text reads 200. The
        // difference is kept in 64 bits because that of two ints can overflow an int.
        SetCoinValueText(static_cast<int>(
            before_value +
            static_cast<std::int64_t>(static_cast<double>(t / kCountDuration) * static_cast<double>(d))));
        co_yield nullptr;
    }
}
