#pragma once
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/Selectable.h"

namespace hd {

class Graphic;
class InputField;

/// One pointer (the mouse or the first touch) as a frame sees it.
struct PointerSample {
    bool present = false;  // false when no pointer is over the window
    bool pressed = false;
    Vector2 position;      // screen pixels, y up from the lower left corner
};

/// Turns the pointer into widget events: each frame it finds the topmost raycast target under
/// the pointer (canvases by sorting order, then drawing order) and sends down, up, click and
/// the drag events to the receivers from there upwards. Typed text and editing keys go to the
/// focused input field.
class EventSystem : public ComponentT<EventSystem> {
public:
    enum class eKey { Backspace, Delete, Left, Right, Home, End, Return, Escape };
    using PointerSource = std::function<PointerSample()>;

    /// The enabled event system, or null.
    static EventSystem* current();
    /// Where the pointer is read from each frame; without one, the primary pointer of hd::Input.
    static void SetPointerSource(PointerSource source);
    static bool hasPointerSource();
    /// Called with true when an input field takes focus and false when it lets go (on-screen
    /// keyboard, SDL text input).
    static void SetTextInputHook(std::function<void(bool)> hook);
    static bool hasTextInputHook();

    /// Pixels the pointer must move while pressed before a drag begins.
    float pixelDragThreshold() const { return _drag_threshold; }
    void setPixelDragThreshold(float px) { _drag_threshold = px; }

    /// The topmost raycast target at a screen point, or null.
    static Graphic* RaycastTopmost(Vector2 screen_point);
    /// Runs the pointer once with a given sample (Update does this with the pointer source).
    void Process(const PointerSample& sample);

    /// Text typed this frame, UTF-8, for the focused field.
    void SubmitText(const std::string& utf8);
    void SubmitKey(eKey key);
    InputField* focusedField() const { return _focused.get(); }
    void SetFocus(InputField* field);
    /// The widget the pointer last pressed (the keyboard focus of buttons); null after a press
    /// on nothing selectable or once it is gone.
    Selectable* selected() const { return _selected.get(); }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    PointerEventData _data;
    bool _was_pressed = false;
    float _drag_threshold = 10.0f;
    Ref<InputField> _focused;
    Ref<Selectable> _selected;
};

}  // namespace hd
