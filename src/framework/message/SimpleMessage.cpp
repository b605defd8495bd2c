/*
 * Puts catalogue texts into the text widget on the component's own object, which is looked up
 * again on each call. The base class prefers the legacy widget, and the subclass overrides Refresh
 * to use the text-mesh one. Without a widget nothing happens.
 */
#include "framework/message/SimpleMessage.h"

#include "framework/message/MessageManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/TextGraphic.h"

namespace NUK {
namespace {

hd::TextGraphic* LegacyOrMesh(const hd::Component& c) {
    if (auto* t = c.GetComponent<hd::Text>()) return t;
    return c.GetComponent<hd::TMPText>();
}

}  // namespace

// The text lasts until the next Refresh, so enabling the component again brings the message back.
void SimpleMessage::SetMessage(const std::string& text) {
    if (hd::TextGraphic* t = LegacyOrMesh(*this)) t->setText(text);
}

void SimpleMessage::Refresh() {
    if (hd::TextGraphic* t = LegacyOrMesh(*this)) t->setText(MessageManager::instance()->GetMessage(MessageID, true));
}

void SimpleTMPMessage::Refresh() {
    if (auto* t = GetComponent<hd::TMPText>()) t->setText(MessageManager::instance()->GetMessage(MessageID, true));
}

}  // namespace NUK
