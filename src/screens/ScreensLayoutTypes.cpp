#include "screens/ScreensLayoutTypes.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"
#include "screens/matching/Menu_Matching.h"
#include "screens/option/Item_Option.h"

void RegisterScreensLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<Menu_Matching>("Menu_Matching",
                                     [](Menu_Matching& m, hd::LayoutReader& r) { NUK::ReadMenuBase(m, r); });
    registry.Register<Item_Option>("Item_Option", nullptr);
}
