#include "screens/ScreensLayoutTypes.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/LayoutReader.h"
#include "screens/matching/Menu_Matching.h"
#include "screens/option/Item_Option.h"
#include "screens/parameter/Item_Parameter.h"
#include "screens/parameter/Item_ParameterButton.h"
#include "screens/parameter/Menu_LevelUpDialog.h"

void RegisterScreensLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<Menu_Matching>("Menu_Matching",
                                     [](Menu_Matching& m, hd::LayoutReader& r) { NUK::ReadMenuBase(m, r); });
    registry.Register<Item_Option>("Item_Option", nullptr);
    registry.Register<Item_Parameter>("Item_Parameter", nullptr);
    registry.Register<Item_ParameterButton>("Item_ParameterButton", [](Item_ParameterButton& b, hd::LayoutReader& r) {
        eParameter type = eParameter::None;
        if (r.ReadEnum("parameter", type,
                       {{"Speed", eParameter::Speed}, {"Power", eParameter::Power}, {"Technique", eParameter::Technique}}))
            b.setParameterType(type);
    });
    registry.Register<Menu_LevelUpDialog>("Menu_LevelUpDialog",
                                          [](Menu_LevelUpDialog& m, hd::LayoutReader& r) { NUK::ReadMenuBase(m, r); });
}
