/*
 * Turns pointer samples into press, drag and click calls on widgets, and passes typed text and
 * keys to the focused input field. Each Update handles editing keys, then takes one sample from
 * the installed source or the mouse and gives it to Process. Process finds the topmost graphic
 * under the point, looks upward from it for objects with a matching handler, and compares with the
 * previous sample to tell press, hold and release apart. The event data carries the pressed and
 * dragged objects from press to release, so samples must arrive in order.
 */
#include "platform/ui/EventSystem.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"

namespace hd {
namespace {

Ref<EventSystem> g_current;
EventSystem::PointerSource g_source;
std::function<void(bool)> g_text_input_hook;
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/ui/EventSystem", [] {
    g_source = nullptr;
    g_text_input_hook = nullptr;
});

template <class H>
bool HasHandler(const GameObject* go) {
    // Only active, enabled receivers count, so a disabled button lets the search go on to its
    // parents.
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
    return false;
}

// The nearest object with a handler, starting with the given one: a touch on a label reaches the
// button around it.
template <class H>
GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
        if (HasHandler<H>(t->gameObject())) return t->gameObject();
    return nullptr;
}

// Calls f on every receiver of H on the object. Receivers may deactivate or destroy things, so
// the list is taken first and each receiver re-checked before its turn.
template <class H, class F>
void Execute(GameObject* go, F&& f) {
    // Callers may pass a search result straight in, even when nothing was found.
    if (!go) return;
    std::vector<Ref<Component>> receivers;
    for (const auto& c : go->components())
        if (dynamic_cast<H*>(c.get())) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
        Component* c = r.get();
        if (c && c->isActiveAndEnabled() && !c->isDestroying()) f(*dynamic_cast<H*>(c));
    }
}

}  // namespace

EventSystem* EventSystem::current() { return g_current.get(); }
void EventSystem::SetPointerSource(PointerSource source) { g_source = std::move(source); }
void EventSystem::SetTextInputHook(std::function<void(bool)> hook) { g_text_input_hook = std::move(hook); }
bool EventSystem::hasPointerSource() {
    return static_cast<bool>(g_source);
}
bool EventSystem::hasTextInputHook() {
    return static_cast<bool>(g_text_input_hook);
}

void EventSystem::OnEnable() { g_current = this; }
void EventSystem::OnDisable() {
    // If another system has been enabled since, it stays current.
    if (g_current.get() == this) g_current.reset();
}

void EventSystem::Update() {
    // Delete, Home and End are not polled here; they take effect only through SubmitKey.
    if (_focused) {
        static constexpr std::pair<eKeyCode, eKey> kEditing[] = {
            {eKeyCode::Backspace, eKey::Backspace}, {eKeyCode::LeftArrow, eKey::Left},
            {eKeyCode::RightArrow, eKey::Right},    {eKeyCode::Return, eKey::Return},
            {eKeyCode::Escape, eKey::Escape}};
        for (const auto& [code, key] : kEditing)
            if (Input::GetKeyDown(code)) SubmitKey(key);
    }
    // An installed source replaces the mouse entirely.
    if (g_source) {
        Process(g_source());
        return;
    }
    const Vector3 p = Input::mousePosition();
    Process({true, Input::GetMouseButton(0), {p.x, p.y}});
}

// Walks canvases and their graphics from top to bottom and returns the first that accepts the
// point. World-space canvases take no part.
Graphic* EventSystem::RaycastTopmost(Vector2 point) {
    const auto canvases = Canvas::ActiveRootCanvases();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        if ((*c)->renderMode() == Canvas::eRenderMode::WorldSpace) continue;
        const auto graphics = (*c)->GraphicsInOrder();
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g) {
            if (!(*g)->raycastTarget() || !(*g)->Raycast(point)) continue;
            Rect clip;
            if (RectMask2D::ClipFor((*g)->gameObject(), clip) && !clip.Contains(point)) continue;
            // A group that does not block raycasts lets the point through to whatever lies
            // beneath.
            if (CanvasGroup::BlocksRaycastsFor((*g)->gameObject())) return *g;
        }
    }
    return nullptr;
}

void EventSystem::Process(const PointerSample& sample) {
    // A pointer that disappears counts as released. With no hit object there is then no click, but
    // up and end-drag calls still go out.
    const bool pressed = sample.present && sample.pressed;
    Graphic* hit = sample.present ? RaycastTopmost(sample.position) : nullptr;
    GameObject* hit_go = hit ? hit->gameObject() : nullptr;
    if (sample.present) {
        _data.delta = sample.position - _data.position;
        _data.position = sample.position;
    } else {
        _data.delta = Vector2::zero();
    }
    _data.pointerEnter = hit_go;

    if (pressed && !_was_pressed) {
        _data.pressPosition = _data.position;
        // The jump from the last known position to a new touch is not movement.
        _data.delta = Vector2::zero();
        _data.dragging = false;
        _data.eligibleForClick = true;
        GameObject* press = FindHandler<IPointerDownHandler>(hit_go);
        Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(_data); });
        // An object that handles only clicks still becomes the pressed object, so that the release
        // can be matched to it.
        if (!press) press = FindHandler<IPointerClickHandler>(hit_go);
        _data.pointerPress = press;
        _selected = press ? press->GetComponent<Selectable>() : nullptr;
        // Pressing anywhere but on the focused field drops the focus. This follows OnPointerDown,
        // so it judges the focus as that handler left it.
        if (InputField* f = _focused.get(); f && f->gameObject() != press) SetFocus(nullptr);
        GameObject* drag = FindHandler<IDragHandler>(hit_go);
        _data.pointerDrag = drag;
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(_data); });
    } else if (pressed) {
        GameObject* drag = _data.pointerDrag.get();
        // Squared lengths avoid a square root: with a threshold of 10, a move of 6 across and 8 up
        // gives 100 >= 100 and starts the drag.
        if (drag && !_data.dragging &&
            (_data.position - _data.pressPosition).sqrMagnitude() >= _drag_threshold * _drag_threshold) {
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(_data); });
            // Set after the call, so OnBeginDrag still sees dragging as false. The first OnDrag
            // can follow in the same sample.
            _data.dragging = true;
            // A drag taken by another object (a scroll view under a button) cancels the press.
            if (GameObject* press = _data.pointerPress.get(); press && press != drag) {
                Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_data); });
                _data.eligibleForClick = false;
                _data.pointerPress.reset();
            }
        }
        if (_data.dragging && drag && _data.delta.sqrMagnitude() > 0.0f)
            Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(_data); });
    } else if (_was_pressed) {
        GameObject* press = _data.pointerPress.get();
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(_data); });
        // The release must lead up to the same object as the press; sliding off a button before
        // letting go gives no click. The order is up, click, end drag.
        if (press && _data.eligibleForClick && press == FindHandler<IPointerClickHandler>(hit_go))
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(_data); });
        if (_data.dragging)
            Execute<IEndDragHandler>(_data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(_data); });
        _data.pointerPress.reset();
        _data.pointerDrag.reset();
        _data.dragging = false;
        _data.eligibleForClick = false;
    }
    _was_pressed = pressed;
}

void EventSystem::SetFocus(InputField* field) {
    InputField* old = _focused.get();
    if (old == field) return;
    // Stored before the callbacks, so they see the new focus, and a nested call with the same
    // field returns at once.
    _focused = field;
    if (old) old->OnFocusLost();
    if (field) field->OnFocusGained();
    // Runs only when focus appears or disappears; moving from one field to another leaves text
    // input on.
    if (g_text_input_hook && (old == nullptr) != (field == nullptr)) g_text_input_hook(field != nullptr);
}

// Text that arrives without a focused field is dropped.
void EventSystem::SubmitText(const std::string& utf8) {
    if (InputField* f = _focused.get()) f->InsertText(utf8);
}

void EventSystem::SubmitKey(eKey key) {
    InputField* f = _focused.get();
    if (!f) return;
    switch (key) {
        case eKey::Backspace: f->DeleteBackward(); break;
        case eKey::Delete: f->DeleteForward(); break;
        case eKey::Left: f->MoveCaret(-1); break;
        case eKey::Right: f->MoveCaret(1); break;
        // Home and End are single moves of 1 << 20 = 1,048,576 steps, so they rely on MoveCaret
        // stopping at the ends of the text.
        case eKey::Home: f->MoveCaret(-1 << 20); break;
        case eKey::End: f->MoveCaret(1 << 20); break;
        case eKey::Return:
        case eKey::Escape: SetFocus(nullptr); break;
    }
}

}  // namespace hd
