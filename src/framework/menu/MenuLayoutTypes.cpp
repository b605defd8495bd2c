/*
 * Connects menus to layout files: one function reads the common menu fields, the other registers
 * the plain menu with that function as its reader.
 */
#include "framework/menu/MenuLayoutTypes.h"

#include "framework/menu/MenuBase.h"
#include "framework/screen/ScreenLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"

namespace NUK {

void ReadMenuBase(MenuBase& menu, hd::LayoutReader& r) {
    std::string camera;
    // MenuBase::Reset fills in only an empty camera name, so a name set here before it runs is
    // kept.
    if (r.Read("camera", camera)) menu.setCameraName(std::move(camera));
    bool nearclip = menu.allocateToCameraNearclip();
    if (r.Read("allocateToCameraNearclip", nearclip)) menu.setAllocateToCameraNearclip(nearclip);
    r.ReadRef<hd::BlockingGraphic>("inputMask", [&menu](hd::BlockingGraphic* g) { menu.setInputMask(g); });
}

void RegisterMenuLayoutTypes() {
    hd::ComponentRegistry::instance().Register<MenuBase>("MenuBase", ReadMenuBase);
    // A menu's canvas carries the components that fit it to the screen's shape.
    RegisterScreenLayoutTypes();
}

}  // namespace NUK
