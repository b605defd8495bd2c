/*
 * Fills one message window in either of two layouts, opens it and records the player's answer in
 * result. Both open methods set the texts and switch the button groups first, then go through the
 * shared Open, which adds the back key. The answer is reset to Invalid before each showing and
 * written before the close starts, so it is ready once the dialog is no longer open.
 */
#include "dialogs/Menu_Common.h"

#include "framework/message/MessageManager.h"
#include "framework/routine/Coroutine.h"
#include "platform/content/LayoutLoader.h"

using NUK::Routine;

void Menu_Common::BindChildren() {
    if (_bound) return;
    _bound = true;
    hd::GameObject* root = gameObject();
    _title_object = hd::BindChild<hd::GameObject>(root, "Window/Title");
    _title_text = hd::BindChild<hd::Text>(root, "Window/Title/Text");
    _message_text = hd::BindChild<hd::Text>(root, "Window/Message");
    _onlyok_object = hd::BindChild<hd::GameObject>(root, "Window/OnlyOk");
    _onlyok_text = hd::BindChild<hd::Text>(root, "Window/OnlyOk/OK/Text");
    _yes_back_object = hd::BindChild<hd::GameObject>(root, "Window/YesBack");
    _yes_text = hd::BindChild<hd::Text>(root, "Window/YesBack/Yes/Text");
    _back_text = hd::BindChild<hd::Text>(root, "Window/YesBack/Back/Text");
    BindDefaultButton("Window/OnlyOk/OK", [this] { OnClickOK(); });
    // OK and Yes are both defaults because only one group is shown at a time; the hidden one is
    // not active and is passed over when Enter is pressed.
    BindDefaultButton("Window/YesBack/Yes", [this] { OnClickOK(); });
    BindButton("Window/YesBack/Back", [this] { OnClickClose(); });
}

Routine Menu_Common::Initialize() {
    BindChildren();
    co_yield MenuBase::Initialize();
}

void Menu_Common::SetText(hd::Text* text, const std::string& value, int default_message_id) {
    if (!text) return;
    // An empty ok_text with id 37 shows message 37, while "Retry" is shown as given. Id 0 means
    // there is no default, so an empty message stays empty.
    text->setText(value.empty() && default_message_id > 0
                      ? NUK::MessageManager::instance()->GetMessage(default_message_id, true)
                      : value);
}

void Menu_Common::SetTitleAndMessage(const std::string& title, const std::string& message) {
    // Texts may be set before Initialize has run, so the children are bound here too; the _bound
    // flag makes the second call do nothing.
    BindChildren();
    result = eResult::Invalid;
    if (_title_object) _title_object->SetActive(!title.empty());
    if (!title.empty()) SetText(_title_text.get(), title, 0);
    SetText(_message_text.get(), message, 0);
}

// The strings are taken by value because the routine can outlive the caller's own strings.
Routine Menu_Common::OpenOnlyOk(std::string title, std::string message, std::string ok_text) {
    SetTitleAndMessage(title, message);
    if (_onlyok_object) _onlyok_object->SetActive(true);
    if (_yes_back_object) _yes_back_object->SetActive(false);
    SetText(_onlyok_text.get(), ok_text, kOkMessageId);
    co_yield Open();
}

Routine Menu_Common::OpenYesBack(std::string title, std::string message, std::string yes_text,
                                 std::string back_text) {
    SetTitleAndMessage(title, message);
    if (_onlyok_object) _onlyok_object->SetActive(false);
    if (_yes_back_object) _yes_back_object->SetActive(true);
    SetText(_yes_text.get(), yes_text, kOkMessageId);
    SetText(_back_text.get(), back_text, kBackMessageId);
    co_yield Open();
}

Routine Menu_Common::Open() {
    co_yield DialogBase::Open();
    // The back key gives the same answer as the back button, also in the one-button form, so a
    // caller of OpenOnlyOk can read Back as well as Ok.
    StartBackKeyWatcher([this] { result = eResult::Back; });
}

void Menu_Common::OnClickOK() {
    result = eResult::Ok;
    StartClose();
}

void Menu_Common::OnClickClose() {
    result = eResult::Back;
    StartClose();
}
