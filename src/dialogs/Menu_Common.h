#pragma once
#include <string>

#include "dialogs/DialogBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/TextGraphic.h"

/// A message dialog with one button or two. A caller that needs the answer waits while it is
/// open and then reads `result`.
class Menu_Common : public hd::ComponentT<Menu_Common, DialogBase> {
public:
    enum class eResult : int { Invalid = 0, Ok = 1, Back = 2 };
    /// Message ids of the default button texts.
    static constexpr int kOkMessageId = 37;
    static constexpr int kBackMessageId = 28;

    eResult result = eResult::Invalid;

    NUK::Routine Initialize() override;
    /// Shows title (hidden when empty), message and a single button reading ok_text (or the
    /// default), then opens; finishes once it has opened.
    NUK::Routine OpenOnlyOk(std::string title, std::string message, std::string ok_text);
    /// The same with the yes and back buttons.
    NUK::Routine OpenYesBack(std::string title, std::string message, std::string yes_text,
                             std::string back_text);
    NUK::Routine Open() override;

    void OnClickOK();
    void OnClickClose();

    hd::Text* titleText() const { return _title_text.get(); }
    hd::Text* messageText() const { return _message_text.get(); }
    hd::Text* onlyOkText() const { return _onlyok_text.get(); }
    hd::Text* yesText() const { return _yes_text.get(); }
    hd::Text* backText() const { return _back_text.get(); }
    hd::GameObject* titleObject() const { return _title_object.get(); }
    hd::GameObject* onlyOkObject() const { return _onlyok_object.get(); }
    hd::GameObject* yesBackObject() const { return _yes_back_object.get(); }

private:
    void BindChildren();
    void SetTitleAndMessage(const std::string& title, const std::string& message);
    static void SetText(hd::Text* text, const std::string& value, int default_message_id);

    hd::Ref<hd::GameObject> _title_object;
    hd::Ref<hd::Text> _title_text;
    hd::Ref<hd::Text> _message_text;
    hd::Ref<hd::GameObject> _onlyok_object;
    hd::Ref<hd::Text> _onlyok_text;
    hd::Ref<hd::GameObject> _yes_back_object;
    hd::Ref<hd::Text> _yes_text;
    hd::Ref<hd::Text> _back_text;
    bool _bound = false;
};
