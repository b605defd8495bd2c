/*
 * Flies one coin in two legs, a burst to a random spot and a curve into the target, then signals
 * the counter. Play builds each leg and hands it to Move, which places the coin every frame at the
 * point MovePoint gives. On landing it raises the permission flag of Item_Coin, which releases a
 * deferred count there.
 */
#include "rewards/coin/Item_CoinEffect.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "data/haptics/Haptics.h"
#include "framework/routine/Coroutine.h"
#include "level/settings/GameSounds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Menu_Coin.h"

using NUK::Routine;

// h0 and h1 add up to 1, so u = 0 gives from and u = 1 gives to. k is zero at both ends and
// negative between, so the path bends against the tangents. At u = 0.5, h0 = h1 = 0.5 and k =
// -0.125: x from 0 to 100 with from_vec.x 40 and no to_vec gives 50 - 5 = 45.
hd::Vector3 Item_CoinEffect::MovePoint(const MoveParam& p, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h0 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h1 = 3.0f * u2 - 2.0f * u3;
    const float k = u3 - u2;
    return {h0 * p.from.x + k * p.from_vec.x + h1 * p.to.x + k * p.to_vec.x,
            h0 * p.from.y + k * p.from_vec.y + h1 * p.to.y + k * p.to_vec.y, p.from.z};
}

void Item_CoinEffect::Show(bool visible) {
    std::vector<hd::Graphic*> parts;
    gameObject()->GetComponentsInChildren<hd::Graphic>(parts, true);
    for (hd::Graphic* part : parts) part->setEnabled(visible);
}

Routine Item_CoinEffect::Play(PlayParam param) {
    const float angle = hd::Random::Range(0.0f, 2.0f * std::numbers::pi_v<float>);
    const float r = hd::Random::Range(param.spread_radius_min, param.sprad_radius_max);
    const hd::Vector3 spread{r * std::sin(angle), r * std::cos(angle), 0.0f};
    const hd::Vector3 spread_point = param.from + spread;
    Show(true);
    _is_playing = true;
    // A flight stopped half way (its screen closed under it) still frees the slot.
    hd::ScopeExit idle([self = hd::Ref<Item_CoinEffect>(this)] {
        if (!self) return;
        self->Show(false);
        self->_is_playing = false;
    });
    // Named legs: g++ 12 destroys a braced temporary in a co_yield expression twice.
    const MoveParam burst{param.from, spread_point, {}, {}, param.spread_time, param.spread_curve};
    co_yield Move(burst);
    const MoveParam gather{spread_point,
                           param.to,
                           spread * param.gather_from_vec_strength,
                           (spread_point - param.to) * param.gather_to_vec_sterngth,
                           param.gahter_time,
                           param.gather_curve};
    co_yield Move(gather);
    Haptics::Light();
    // Coins land a few frames apart: each restarts the one chime.
    GameSounds::PlayRestart(GameSounds::kCoin);
    // Hides the coin and frees the slot before the counter is told, without waiting for the
    // routine to be destroyed.
    idle.Run();
    if (Menu_Coin* counter = Menu_Coin::Rent())
        if (Item_Coin* coin = counter->itemCoin()) coin->SetPermissionCountUp(true);
}

Routine Item_CoinEffect::Move(MoveParam param) {
    transform()->setPosition(param.from);
    // With a move_time of zero the loop is skipped and the coin stays at the leg's start.
    for (float elapsed = 0.0f; elapsed < param.move_time;) {
        // This ends the leg alone: if Play is still being run, it carries on to its next step.
        if (!gameObject()->activeInHierarchy()) {
            Show(false);
            co_return;
        }
        elapsed += hd::Time::deltaTime();
        transform()->setPosition(MovePoint(param, param.curve.Evaluate(elapsed / param.move_time)));
        co_yield nullptr;
    }
}
