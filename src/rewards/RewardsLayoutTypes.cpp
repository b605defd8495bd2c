/*
 * Registers the coin, confetti and skin components under the names layouts use, after the other
 * reward screens. Readers follow one pattern: start from the value the component already has,
 * overwrite it when the layout names the key, check the range, then set it. Components with
 * nothing to read are registered with a null reader.
 */
#include "rewards/RewardsLayoutTypes.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/render/ParticleSystem.h"
#include "rewards/coin/Item_Coin.h"
#include "rewards/coin/Item_CoinEffect.h"
#include "rewards/coin/Item_Confetti.h"
#include "rewards/coin/Item_RareCoin.h"
#include "rewards/coin/Menu_Coin.h"
#include "rewards/coin/Menu_CoinEffect.h"
#include "rewards/prize/Item_SkinModel.h"
#include "rewards/skin/Item_BaseSkinPage.h"
#include "rewards/skin/Item_Parameterview.h"
#include "rewards/skin/Item_SkinIcon.h"
#include "rewards/skin/Item_SkinItem.h"
#include "rewards/skin/Menu_NewSkin.h"
#include "rewards/skin/Menu_SkinList.h"

namespace {

// Reads straight into the caller's struct, so a key the layout leaves out keeps its present value.
// The checks follow all the reads because they must see the final mix: a layout that sets only
// spread_radius_min is still compared with the sprad_radius_max already there. Equal radii and
// times of 0 pass.
void ReadTunables(Item_CoinEffect::PlayParam& p, hd::LayoutReader& r) {
    r.Read("spread_radius_min", p.spread_radius_min);
    r.Read("sprad_radius_max", p.sprad_radius_max);
    r.Read("spread_time", p.spread_time);
    r.Read("spread_curve", p.spread_curve);
    r.Read("gather_from_vec_strength", p.gather_from_vec_strength);
    r.Read("gather_to_vec_sterngth", p.gather_to_vec_sterngth);
    r.Read("gahter_time", p.gahter_time);
    r.Read("gather_curve", p.gather_curve);
    if (p.spread_radius_min > p.sprad_radius_max)
        r.Fail("spread_radius_min", "must not exceed sprad_radius_max");
    if (p.spread_time < 0.0f || p.gahter_time < 0.0f) r.Fail("spread_time", "times must not be negative");
}

}  // namespace

// In RewardScreensLayoutTypes.cpp.
void RegisterRewardScreenLayoutTypes();

void RegisterRewardsLayoutTypes() {
    // Brings in the other reward screens too, so one call covers both sets.
    RegisterRewardScreenLayoutTypes();
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<Menu_Coin>("Menu_Coin",
                                 [](Menu_Coin& m, hd::LayoutReader& r) { NUK::ReadMenuBase(m, r); });
    registry.Register<Menu_CoinEffect>("Menu_CoinEffect", [](Menu_CoinEffect& m, hd::LayoutReader& r) {
        NUK::ReadMenuBase(m, r);
        // The menu hands out its own struct by reference, so the values need no setter call.
        ReadTunables(m.tunables(), r);
    });
    registry.Register<Item_Coin>("Item_Coin", nullptr);
    registry.Register<Item_RareCoin>("Item_RareCoin", nullptr);
    registry.Register<Item_CoinEffect>("Item_CoinEffect", nullptr);
    registry.Register<Item_Confetti>("Item_Confetti", [](Item_Confetti& c, hd::LayoutReader& r) {
        // Both callbacks hold the component by reference, so it must still exist when they run.
        r.ReadRef<hd::ParticleSystem>("particle", [&c](hd::ParticleSystem* p) { c.setParticle(p); });
        r.ReadRef<hd::GameObject>("target", [&c](hd::GameObject* g) { c.setTarget(g); });
    });
    registry.Register<Menu_SkinList>("Menu_SkinList", [](Menu_SkinList& m, hd::LayoutReader& r) {
        NUK::ReadMenuBase(m, r);
        // The setter runs only when the key is present, which keeps the menu's default otherwise.
        // An amount of 0 is accepted here, while the two times below must be above 0.
        int coins = m.adsGetCoinNum();
        if (r.Read("adsGetCoinNum", coins)) {
            if (coins < 0) r.Fail("adsGetCoinNum", "must not be negative");
            m.setAdsGetCoinNum(coins);
        }
        float t = m.productionTime();
        if (r.Read("productionTime", t)) {
            if (t <= 0.0f) r.Fail("productionTime", "must be above 0");
            m.setProductionTime(t);
        }
        // The variable is loaded again from the menu before its second use, so the production time
        // read above cannot pass for the select wait time.
        t = m.selectWaitTime();
        if (r.Read("selectWaitTime", t)) {
            if (t <= 0.0f) r.Fail("selectWaitTime", "must be above 0");
            m.setSelectWaitTime(t);
        }
    });
    registry.Register<Menu_NewSkin>("Menu_NewSkin", [](Menu_NewSkin& m, hd::LayoutReader& r) { NUK::ReadMenuBase(m, r); });
    registry.Register<Item_BaseSkinPage>("Item_BaseSkinPage", nullptr);
    registry.Register<Item_SkinItem>("Item_SkinItem", nullptr);
    registry.Register<Item_SkinIcon>("Item_SkinIcon", nullptr);
    registry.Register<Item_SkinModel>("Item_SkinModel", nullptr);
    registry.Register<Item_Parameterview>("Item_Parameterview", nullptr);
}
