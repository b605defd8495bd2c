/*
 * Connects the skin screens and their parts to the layout loader by class name. Registration has
 * to come before a layout naming one of these types is loaded. The two menus share the base menu's
 * reader, and the list adds three tuning values of its own.
 */
#include "rewards/skin/SkinLayoutTypes.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/LayoutReader.h"
#include "rewards/skin/Item_BaseSkinPage.h"
#include "rewards/skin/Item_Parameterview.h"
#include "rewards/skin/Item_SkinIcon.h"
#include "rewards/skin/Item_SkinItem.h"
#include "rewards/skin/Menu_NewSkin.h"
#include "rewards/skin/Menu_SkinList.h"

void RegisterSkinLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<Menu_SkinList>("Menu_SkinList", [](Menu_SkinList& m, hd::LayoutReader& r) {
        NUK::ReadMenuBase(m, r);
        // Each read starts from the component's present value, so a key absent from the layout
        // leaves the default, such as 100 coins, in place.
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
        t = m.selectWaitTime();
        if (r.Read("selectWaitTime", t)) {
            if (t <= 0.0f) r.Fail("selectWaitTime", "must be above 0");
            m.setSelectWaitTime(t);
        }
    });
    registry.Register<Menu_NewSkin>("Menu_NewSkin", [](Menu_NewSkin& m, hd::LayoutReader& r) { NUK::ReadMenuBase(m, r); });
    // These types have no layout fields of their own to read, hence no reader.
    registry.Register<Item_BaseSkinPage>("Item_BaseSkinPage", nullptr);
    registry.Register<Item_SkinItem>("Item_SkinItem", nullptr);
    registry.Register<Item_SkinIcon>("Item_SkinIcon", nullptr);
    registry.Register<Item_Parameterview>("Item_Parameterview", nullptr);
}
