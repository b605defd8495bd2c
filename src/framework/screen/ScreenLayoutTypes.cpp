/*
 * Tells the component registry how to fill two components from layout data: each registration
 * pairs a type name with a reader that passes named fields to setters.
 */
#include "framework/screen/ScreenLayoutTypes.h"

#include "framework/screen/CanvasScalerController.h"
#include "framework/screen/UGUICenterOnChild.h"
#include "platform/content/ComponentRegistry.h"

namespace NUK {

void RegisterScreenLayoutTypes() {
    auto& registry = hd::ComponentRegistry::instance();
    registry.Register<CanvasScalerController>("CanvasScalerController",
                                              [](CanvasScalerController& c, hd::LayoutReader& r) {
                                                  // The callback holds the component by reference, so
                                                  // the component must still exist when the reference
                                                  // is delivered.
                                                  r.ReadRef<hd::CanvasScaler>(
                                                      "scaler", [&c](hd::CanvasScaler* s) { c.setScaler(s); });
                                              });
    registry.Register<UGUICenterOnChild>("UGUICenterOnChild", [](UGUICenterOnChild& c, hd::LayoutReader& r) {
        r.ReadRef<hd::ScrollRect>("scrollRect", [&c](hd::ScrollRect* s) { c.setScrollRect(s); });
        r.ReadRef<hd::LayoutGroup>("layoutGroup", [&c](hd::LayoutGroup* g) { c.setLayoutGroup(g); });
        r.ReadRef<SimpleEasing>("easing", [&c](SimpleEasing* e) { c.setEasing(e); });
        // Starts from the current value, and the setter runs only if Read returns true; otherwise
        // the component keeps its 0.2.
        float k = c.velocityCoefficient();
        if (r.Read("velocityCoefficient", k)) c.setVelocityCoefficient(k);
    });
}

}  // namespace NUK
