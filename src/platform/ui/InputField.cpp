/*
 * Edits one line of text that is stored as UTF-8 but changed as code points, which is also the
 * unit of the caret and the character limit. Edits decode the text, alter it, set the caret and
 * end in a common step that filters, cuts, stores, refreshes the display and notifies listeners.
 * Focus is requested from the event system, and the focus callbacks switch editing on and off. The
 * caret bar is placed each frame from the text widget's mesh.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"

namespace hd {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || c == 0x7F; }

}  // namespace

// Every change of the text ends here. Control characters, line breaks among them, are dropped
// before the limit is applied, so they use up no room.
void InputField::Changed(std::u32string text) {
    std::erase_if(text, IsControl);
    if (_character_limit > 0 && static_cast<int>(text.size()) > _character_limit) text.resize(_character_limit);
    std::string utf8 = EncodeUtf8(text);
    // The text may have become shorter than the caret position the caller set.
    _caret = std::clamp(_caret, 0, static_cast<int>(text.size()));
    if (utf8 == _text) {
        Refresh();
        return;
    }
    _text = std::move(utf8);
    Refresh();
    // Invoked last, so listeners find the text, caret and display up to date, and a setText() from
    // a listener is not overwritten here.
    _on_value_changed.Invoke(_text);
}

void InputField::setText(std::string text) {
    const std::u32string decoded = DecodeUtf8(text);
    // Puts the caret at the end; Changed() pulls it back if the text is cut.
    _caret = static_cast<int>(decoded.size());
    Changed(decoded);
}

void InputField::setCharacterLimit(int limit) {
    _character_limit = std::max(0, limit);
    // Runs the present text through the new limit, which can shorten it and notify listeners.
    Changed(DecodeUtf8(_text));
}

void InputField::setTextComponent(TextGraphic* t) {
    _text_component = t;
    Refresh();
}

void InputField::setPlaceholder(GameObject* p) {
    _placeholder = p;
    Refresh();
}

void InputField::Refresh() {
    if (TextGraphic* t = _text_component.get()) t->setText(_text);
    if (GameObject* p = _placeholder.get()) p->SetActive(_text.empty());
}

bool InputField::caretVisible() const {
    if (!_focused) return false;
    const float t = Time::unscaledTime() - _focus_time;
    // Focused at 10.0, the caret shows at 11.3 (fraction 0.3) and is hidden at 11.7.
    return t - std::floor(t) < 0.5f;
}

void InputField::InsertText(const std::string& utf8) {
    if (!_focused || !IsInteractable()) return;
    std::u32string text = DecodeUtf8(_text);
    std::u32string add = DecodeUtf8(utf8);
    // Filtered here as well, because the caret advances by the number of characters added.
    std::erase_if(add, IsControl);
    // Only the new text is cut to the room left: with a limit of 10 and 8 characters present, 2 of
    // 5 typed ones go in. Leaving this to Changed() would push existing characters off the end.
    if (_character_limit > 0)
        add.resize(std::min<size_t>(add.size(), std::max(0, _character_limit - static_cast<int>(text.size()))));
    text.insert(static_cast<size_t>(_caret), add);
    _caret += static_cast<int>(add.size());
    Changed(std::move(text));
}

void InputField::DeleteBackward() {
    if (!_focused || _caret <= 0) return;
    std::u32string text = DecodeUtf8(_text);
    text.erase(static_cast<size_t>(_caret - 1), 1);
    // The caret steps back with the character removed in front of it; DeleteForward() leaves it in
    // place.
    --_caret;
    Changed(std::move(text));
}

void InputField::DeleteForward() {
    std::u32string text = DecodeUtf8(_text);
    if (!_focused || _caret >= static_cast<int>(text.size())) return;
    text.erase(static_cast<size_t>(_caret), 1);
    Changed(std::move(text));
}

void InputField::MoveCaret(int by) {
    const int length = static_cast<int>(DecodeUtf8(_text).size());
    const long target = static_cast<long>(_caret) + by;
    // From 3 in a text of 5, a move by 10 stops at 5.
    _caret = static_cast<int>(std::clamp<long>(target, 0, length));
    _focus_time = Time::unscaledTime();  // the caret shows at once after a move
}

void InputField::OnFocusGained() {
    _focused = true;
    _focus_time = Time::unscaledTime();
    _caret = static_cast<int>(DecodeUtf8(_text).size());
}

void InputField::OnFocusLost() {
    // Raises onEndEdit at most once for each time focus was gained.
    if (!_focused) return;
    _focused = false;
    _on_end_edit.Invoke(_text);
}

// Does not set _focused itself; OnFocusGained() does that. Without a current event system nothing
// happens.
void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    if (EventSystem* es = EventSystem::current()) es->SetFocus(this);
}

void InputField::DeactivateInputField() {
    // Checks the holder first, so that one field cannot take the focus away from another.
    if (EventSystem* es = EventSystem::current(); es && es->focusedField() == this) es->SetFocus(nullptr);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::LateUpdate() {
    TextGraphic* text = _text_component.get();
    GameObject* caret = _caret_object.get();
    // A field that was never focused gets no caret object. Once there is one, the work goes on
    // without focus too, so that the bar gets hidden.
    if (!text || !text->rectTransform() || (!caret && !_focused)) return;
    if (!caret) {
        caret = GameObject::Create("Caret", text->transform());
        caret->UseTransform<RectTransform>();
        auto* bar = caret->AddComponent<Image>();
        bar->setRaycastTarget(false);
        _caret_object = caret;
    }
    const bool show = caretVisible();
    if (caret->activeSelf() != show) caret->SetActive(show);
    if (!show) return;
    // After the caret's character: the right edge of its quad (six vertices per character).
    const UIMesh& mesh = text->mesh();
    // With the caret at 3 the mesh needs at least 18 vertices, and vertex 13 gives the position.
    // At 0, or with a shorter mesh, the first vertex is used, and with an empty mesh the rect's
    // left edge.
    const Rect r = text->rectTransform()->rect();
    float x = r.xMin();
    if (_caret > 0 && mesh.size() >= static_cast<size_t>(_caret) * 6)
        x = mesh[static_cast<size_t>(_caret - 1) * 6 + 1].position.x;
    else if (!mesh.empty())
        x = mesh[0].position.x;
    // The cast relies on the caret having been given a RectTransform when it was created.
    auto* rt = static_cast<RectTransform*>(caret->transform());
    rt->setSizeDelta({2.0f, r.height * 0.7f});
    // Subtracting the centre turns x into an offset from the rect's middle; the 1 added is half of
    // the bar's width of 2.
    rt->setAnchoredPosition({x - r.center().x + 1.0f, 0.0f});
    caret->GetComponent<Image>()->setColor(text->color());
}

void InputField::OnEnable() {
    Selectable::OnEnable();
    Refresh();
}

void InputField::OnDisable() {
    // Gives up the focus, if this field holds it, before the base class is disabled.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(_text_component);
    map.Remap(_placeholder);
    // A clone still referring to its source's caret would move that one in LateUpdate().
    map.Remap(_caret_object);
}

}  // namespace hd
