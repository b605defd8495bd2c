/*
 * Registers the message and text-effect components by name, each with a reader that carries layout
 * fields into the component. Message ids go straight into their field, while colours and lengths
 * pass through setters that also trigger a rebuild of the text.
 */
#include "framework/message/MessageLayoutTypes.h"

#include "framework/message/GradationText.h"
#include "framework/message/LengthenText.h"
#include "framework/message/SimpleMessage.h"
#include "platform/content/ComponentRegistry.h"

namespace NUK {

void RegisterMessageLayoutTypes() {
    auto& registry = hd::ComponentRegistry::instance();
    registry.Register<SimpleMessage>("SimpleMessage",
                                     [](SimpleMessage& m, hd::LayoutReader& r) { r.Read("messageId", m.MessageID); });
    registry.Register<SimpleTMPMessage>(
        "SimpleTMPMessage", [](SimpleTMPMessage& m, hd::LayoutReader& r) { r.Read("messageId", m.MessageID); });
    registry.Register<GradationText>("GradationText", [](GradationText& g, hd::LayoutReader& r) {
        // Starts from the current colour, and the setter runs only if Read succeeds, so a field
        // that was not read leaves its colour alone.
        hd::Color c = g.top();
        if (r.Read("top", c)) g.setTop(c);
        c = g.bottom();
        if (r.Read("bottom", c)) g.setBottom(c);
    });
    registry.Register<LengthenText>("LengthenText", [](LengthenText& l, hd::LayoutReader& r) {
        int length = l.length();
        if (r.Read("length", length)) l.setLength(length);
    });
}

}  // namespace NUK
