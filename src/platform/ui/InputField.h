#pragma once
#include <string>

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextGraphic.h"

namespace hd {

class TextGraphic;
class GameObject;

/// A one-line text box: a click focuses it, typed text goes in at the caret, Return, Escape or
/// a press elsewhere ends the edit and raises onEndEdit. The text shows through a text widget;
/// a placeholder object is shown while the text is empty.
class InputField : public ComponentT<InputField, Selectable>, public IPointerClickHandler {
public:
    const std::string& text() const { return _text; }
    /// Cut to the character limit; raises onValueChanged when it changes.
    void setText(std::string text);
    /// Most characters (code points) the text may hold; 0 for no limit.
    int characterLimit() const { return _character_limit; }
    void setCharacterLimit(int limit);
    TextGraphic* textComponent() const { return _text_component.get(); }
    void setTextComponent(TextGraphic* t);
    GameObject* placeholder() const { return _placeholder.get(); }
    void setPlaceholder(GameObject* p);
    /// Caret in code points from the start.
    int caretPosition() const { return _caret; }
    bool isFocused() const { return _focused; }
    /// Blinks while focused, on for the first half of each second.
    bool caretVisible() const;
    Event<const std::string&>& onValueChanged() { return _on_value_changed; }
    Event<const std::string&>& onEndEdit() { return _on_end_edit; }

    /// Focuses the field through the event system.
    void ActivateInputField();
    void DeactivateInputField();

    // Editing, as the event system forwards it.
    void InsertText(const std::string& utf8);
    void DeleteBackward();
    void DeleteForward();
    void MoveCaret(int by);
    void OnFocusGained();
    void OnFocusLost();

    void OnPointerClick(PointerEventData& e) override;
    /// Places and blinks the caret: a thin bar in the text's colour after the caret's character.
    void LateUpdate() override;
    /// The caret's object (made on first focus), or null.
    GameObject* caretObject() const { return _caret_object.get(); }
    void OnEnable() override;
    void OnDisable() override;
    void OnCloned(const CloneMap& map) override;

private:
    void Changed(std::u32string text);
    void Refresh();

    std::string _text;
    int _character_limit = 0;
    int _caret = 0;
    bool _focused = false;
    float _focus_time = 0.0f;
    Ref<TextGraphic> _text_component;
    Ref<GameObject> _placeholder;
    Ref<GameObject> _caret_object;
    Event<const std::string&> _on_value_changed;
    Event<const std::string&> _on_end_edit;
};

}  // namespace hd
