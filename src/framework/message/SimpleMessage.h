#pragma once
#include <string>

#include "platform/core/Component.h"

namespace NUK {

/// Puts a catalogue message into the text widget on its object when it is created and each
/// time it is enabled: the legacy text widget, else the text-mesh one.
class SimpleMessage : public hd::ComponentT<SimpleMessage> {
public:
    /// The message shown; −1 (no such message) shows the empty text.
    int MessageID = -1;

    /// Shows a given text instead of the message.
    void SetMessage(const std::string& text);
    void Awake() override { Refresh(); }
    void OnEnable() override { Refresh(); }

protected:
    virtual void Refresh();
};

/// SimpleMessage for the text-mesh widget only.
class SimpleTMPMessage : public hd::ComponentT<SimpleTMPMessage, SimpleMessage> {
protected:
    void Refresh() override;
};

}  // namespace NUK
