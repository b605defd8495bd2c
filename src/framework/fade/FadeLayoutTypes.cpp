/*
 * Registers both covers under their layout names, with a reader that fills a colour cover's fields
 * from the layout.
 */
#include "framework/fade/FadeLayoutTypes.h"

#include "framework/fade/Fade.h"
#include "framework/fade/FadeTween.h"
#include "platform/content/ComponentRegistry.h"

namespace NUK {

void RegisterFadeLayoutTypes() {
    auto& registry = hd::ComponentRegistry::instance();
    registry.Register<Fade>("Fade", [](Fade& f, hd::LayoutReader& r) {
        // Setters run only when a read reports success, so otherwise the component's own defaults
        // stay, such as a duration of 1.
        float d = f.duration();
        if (r.Read("duration", d)) f.setDuration(d);
        hd::Color c = f.startColor();
        if (r.Read("startColor", c)) f.setStartColor(c);
        c = f.endColor();
        if (r.Read("endColor", c)) f.setEndColor(c);
        r.ReadRef<hd::Image>("image", [&f](hd::Image* image) { f.setImage(image); });
    });
    registry.Register<FadeTween>("FadeTween", {});
}

}  // namespace NUK
