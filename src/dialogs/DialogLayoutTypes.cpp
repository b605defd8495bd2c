/*
 * Registers each system dialog under the name that layout files use for it, together with the
 * function that reads its settings. Most dialogs need just the common menu fields and share one
 * template; the logo menu has a field of its own and is registered by hand.
 */
#include "dialogs/DialogLayoutTypes.h"

#include "dialogs/Menu_AppReview.h"
#include "dialogs/Menu_Common.h"
#include "dialogs/Menu_Error.h"
#include "dialogs/Menu_License.h"
#include "dialogs/Menu_Logo.h"
#include "dialogs/Menu_Policy.h"
#include "framework/menu/MenuLayoutTypes.h"
#include "platform/content/ComponentRegistry.h"

namespace {

// T must be a type that ReadMenuBase accepts; a dialog with further layout fields needs its own
// reader, as Menu_Logo has.
template <class T>
void RegisterDialog(const char* name) {
    hd::ComponentRegistry::instance().Register<T>(
        name, [](T& menu, hd::LayoutReader& r) { NUK::ReadMenuBase(menu, r); });
}

}  // namespace

void RegisterDialogLayoutTypes() {
    hd::ComponentRegistry::instance().Register<Menu_Logo>("Menu_Logo",
                                                          [](Menu_Logo& menu, hd::LayoutReader& r) {
                                                              NUK::ReadMenuBase(menu, r);
                                                              // Starts from the menu's present value, and the
                                                              // setter runs only after a successful read, so a
                                                              // layout without waitTime keeps the default of 3
                                                              // seconds.
                                                              float wait = menu.waitTime();
                                                              if (r.Read("waitTime", wait))
                                                                  menu.setWaitTime(wait);
                                                          });
    RegisterDialog<Menu_Policy>("Menu_Policy");
    RegisterDialog<Menu_License>("Menu_License");
    RegisterDialog<Menu_Common>("Menu_Common");
    RegisterDialog<Menu_Error>("Menu_Error");
    RegisterDialog<Menu_AppReview>("Menu_AppReview");
}
