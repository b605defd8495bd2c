/*
 * Registers component classes under the names that layouts use for them, each with the function
 * that reads its properties, if it has any. The menus share one reader through a template, while
 * the upgrade button has its own for its parameter.
 */
#include "screens/ScreensLayoutTypes.h"

#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/LayoutReader.h"
#include "screens/matching/Menu_Matching.h"
#include "screens/option/Item_Option.h"
#include "screens/parameter/Item_Parameter.h"
#include "screens/parameter/Item_ParameterButton.h"
#include "screens/parameter/Menu_LevelUpDialog.h"
#include "screens/result/Menu_LevelFailed.h"
#include "screens/result/Menu_Result.h"
#include "screens/title/Menu_Title.h"

namespace {

// T is deduced by no argument, so each call names the class and its layout name separately; the
// two must match what the layouts use.
template <class T>
void RegisterMenu(hd::ComponentRegistry& registry, const char* name) {
    registry.Register<T>(name, [](T& m, hd::LayoutReader& r) { NUK::ReadMenuBase(m, r); });
}

}  // namespace

void RegisterScreensLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    RegisterMenu<Menu_Matching>(registry, "Menu_Matching");
    RegisterMenu<Menu_Title>(registry, "Menu_Title");
    RegisterMenu<Menu_Result>(registry, "Menu_Result");
    RegisterMenu<Menu_LevelFailed>(registry, "Menu_LevelFailed");
    registry.Register<Item_Option>("Item_Option", nullptr);
    registry.Register<Item_Parameter>("Item_Parameter", nullptr);
    // The type is set only when ReadEnum reports success, so otherwise the button keeps the type
    // it already had.
    registry.Register<Item_ParameterButton>("Item_ParameterButton", [](Item_ParameterButton& b, hd::LayoutReader& r) {
        eParameter type = eParameter::None;
        if (r.ReadEnum("parameter", type,
                       {{"Speed", eParameter::Speed}, {"Power", eParameter::Power}, {"Technique", eParameter::Technique}}))
            b.setParameterType(type);
    });
    RegisterMenu<Menu_LevelUpDialog>(registry, "Menu_LevelUpDialog");
}
