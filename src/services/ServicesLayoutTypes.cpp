/*
 * Registers Menu_Ads under its layout name; its reader handles only the fields of the menu base.
 */
#include "services/ServicesLayoutTypes.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"
#include "services/ads/Menu_Ads.h"

void RegisterServicesLayoutTypes() {
    hd::ComponentRegistry::instance().Register<Menu_Ads>(
        "Menu_Ads", [](Menu_Ads& menu, hd::LayoutReader& r) { NUK::ReadMenuBase(menu, r); });
}
