/*
 * Turns a queue of raw events into per-frame state for buttons, touches and keys. Enqueue and the
 * registered sources fill the queue; BeginFrame clears the last frame's presses and releases,
 * polls the sources and applies events to the shared State s, which the getters read. BeginFrame
 * therefore has to run before a frame's input is read, and events enqueued after it wait for the
 * next call. InputSystem makes that call and resets everything when it is created and destroyed.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>

#include "absl/container/flat_hash_set.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"

namespace hd {
namespace {

constexpr int kButtons = 3;
constexpr long long kMouseTouch = -1;  // the mouse's own touch, beside the platform's finger ids

// Ties the touch callers see to where it came from: fingerId is a small number that gets reused,
// while source is what incoming events are matched by.
struct TrackedTouch {
    Touch touch;
    long long source = 0;  // platform finger id, or kMouseTouch
};

// The held arrays last from press to release; the down and up arrays last until the next
// BeginFrame.
struct State {
    std::array<bool, kButtons> held{}, down{}, up{};
    std::array<bool, static_cast<size_t>(eKeyCode::Count)> key_held{}, key_down{}, key_up{};
    Vector2 pointer;
    std::vector<TrackedTouch> touches;  // in landing order
    long long primary_finger = 0;       // finger driving the primary pointer
    // primary_finger has a meaning only while this is true.
    bool primary_from_finger = false;
    bool multi_touch = true;
    std::deque<InputEvent> queue;
    std::vector<std::shared_ptr<InputSource>> sources;
} s;

size_t KeyIndex(eKeyCode k) {
    return static_cast<size_t>(k);
}

// The pointer leads into s.touches, so adding or erasing a touch invalidates it.
TrackedTouch* FindTouch(long long source) {
    for (auto& t : s.touches)
        if (t.source == source) return &t;
    return nullptr;
}

// Returns the lowest number no live touch uses: with 0 and 2 down it gives 1. Touches that ended
// this frame no longer count, so a new touch may share its number with one still listed as ended.
int FreeFingerId() {
    for (int id = 0;; ++id) {
        bool used = std::any_of(s.touches.begin(), s.touches.end(), [&](const TrackedTouch& t) {
            return t.touch.fingerId == id && t.touch.phase != eTouchPhase::Ended &&
                   t.touch.phase != eTouchPhase::Canceled;
        });
        if (!used) return id;
    }
}

void TouchDown(long long source, Vector2 p) {
    if (TrackedTouch* t = FindTouch(source)) {
        // A finger id reused in the frame its last touch ended: the old one is gone now.
        std::erase_if(s.touches, [&](const TrackedTouch& x) { return &x == t; });
    }
    TrackedTouch t;
    t.source = source;
    t.touch.fingerId = FreeFingerId();
    t.touch.position = p;
    t.touch.phase = eTouchPhase::Began;
    s.touches.push_back(t);
}

void TouchMove(long long source, Vector2 p) {
    if (TrackedTouch* t = FindTouch(source)) {
        // Several moves in one frame add up: 10 to 14 to 20 gives a delta of 10, not 6.
        t->touch.deltaPosition += p - t->touch.position;
        t->touch.position = p;
        // A touch that lands and moves in the same frame stays Began; otherwise readers would miss
        // its start.
        if (t->touch.phase == eTouchPhase::Stationary) t->touch.phase = eTouchPhase::Moved;
    }
}

// The touch stays in the list with its final phase, so the frame can still see it; the next
// BeginFrame removes it.
void TouchEnd(long long source, Vector2 p, eTouchPhase phase) {
    if (TrackedTouch* t = FindTouch(source)) {
        t->touch.deltaPosition += p - t->touch.position;
        t->touch.position = p;
        t->touch.phase = phase;
    }
}

void Press(int button, Vector2 p) {
    s.pointer = p;
    s.held[button] = true;
    s.down[button] = true;
}

void Release(int button, Vector2 p) {
    s.pointer = p;
    s.held[button] = false;
    s.up[button] = true;
}

void Apply(const InputEvent& e) {
    // Ids outside 0 to 2 would index past the button arrays, so presses and releases that carry
    // them are dropped. Moves apply with any id.
    const bool pointer_button = e.id >= 0 && e.id < kButtons;
    switch (e.type) {
        case InputEvent::eType::PointerDown:
            if (!pointer_button) break;
            Press(static_cast<int>(e.id), e.position);
            // Button 0 also acts as a touch, so code that reads only touches works with a mouse.
            if (e.id == 0) TouchDown(kMouseTouch, e.position);
            break;
        case InputEvent::eType::PointerMove:
            s.pointer = e.position;
            // Button 0 may be held by a finger; mouse moves then shift the pointer but not the
            // mouse's touch.
            if (s.held[0] && !s.primary_from_finger) TouchMove(kMouseTouch, e.position);
            break;
        case InputEvent::eType::PointerUp:
            if (!pointer_button) break;
            Release(static_cast<int>(e.id), e.position);
            if (e.id == 0) TouchEnd(kMouseTouch, e.position, eTouchPhase::Ended);
            break;
        case InputEvent::eType::TouchDown:
            TouchDown(e.id, e.position);
            // A finger that lands while button 0 is up becomes the primary one and drives that
            // button and the pointer. Later fingers are touches only, and none of them takes over
            // when the primary lifts; that needs a new landing.
            if (!s.held[0]) {
                s.primary_from_finger = true;
                s.primary_finger = e.id;
                Press(0, e.position);
            }
            break;
        case InputEvent::eType::TouchMove:
            TouchMove(e.id, e.position);
            if (s.primary_from_finger && s.primary_finger == e.id) s.pointer = e.position;
            break;
        case InputEvent::eType::TouchUp:
        case InputEvent::eType::TouchCancel:
            TouchEnd(e.id, e.position,
                     e.type == InputEvent::eType::TouchUp ? eTouchPhase::Ended : eTouchPhase::Canceled);
            if (s.primary_from_finger && s.primary_finger == e.id) {
                s.primary_from_finger = false;
                Release(0, e.position);
            }
            break;
        case InputEvent::eType::KeyDown:
            // Codes from Count up would index past the key arrays.
            if (e.key == eKeyCode::None || e.key >= eKeyCode::Count) break;
            if (!s.key_held[KeyIndex(e.key)])
                s.key_down[KeyIndex(e.key)] = true;  // key repeat is no new press
            s.key_held[KeyIndex(e.key)] = true;
            break;
        case InputEvent::eType::KeyUp:
            if (e.key == eKeyCode::None || e.key >= eKeyCode::Count) break;
            s.key_held[KeyIndex(e.key)] = false;
            s.key_up[KeyIndex(e.key)] = true;
            break;
    }
}

// Which press-or-release stream an event belongs to, for the one-change-per-frame rule.
long long Channel(const InputEvent& e) {
    // The offsets keep the streams apart: button 1 gives 1000001, key code 5 gives 2000005 and
    // finger 5 gives 5. A move shares the stream of its id, so it cannot overtake a press or
    // release that is waiting.
    switch (e.type) {
        case InputEvent::eType::PointerDown:
        case InputEvent::eType::PointerUp:
        case InputEvent::eType::PointerMove:
            return 1000000 + e.id;
        case InputEvent::eType::KeyDown:
        case InputEvent::eType::KeyUp:
            return 2000000 + static_cast<long long>(e.key);
        default:
            return e.id;  // fingers
    }
}

bool IsChange(const InputEvent& e) {
    return e.type != InputEvent::eType::PointerMove && e.type != InputEvent::eType::TouchMove;
}

// Builds the list that touchCount and GetTouch share. Its pointers lead into s.touches and hold
// only until that list changes.
std::vector<const Touch*> Visible() {
    std::vector<const Touch*> out;
    out.reserve(s.touches.size());
    for (const auto& t : s.touches) out.push_back(&t.touch);
    // The stable sort keeps landing order when an ended touch and a new one share a number.
    std::stable_sort(out.begin(), out.end(),
                     [](const Touch* a, const Touch* b) { return a->fingerId < b->fingerId; });
    // With multi-touch off only the touch with the lowest fingerId is shown; the others are still
    // tracked and reappear when it is turned on.
    if (!s.multi_touch && out.size() > 1) out.erase(out.begin() + 1, out.end());
    return out;
}

}  // namespace

bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kButtons && s.down[b];
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kButtons && s.held[b];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kButtons && s.up[b];
}
Vector3 Input::mousePosition() {
    return {s.pointer.x, s.pointer.y, 0.0f};
}

int Input::touchCount() {
    return static_cast<int>(Visible().size());
}

Touch Input::GetTouch(int index) {
    auto v = Visible();
    // The index is a position in the sorted list, not a fingerId; outside the list the result is a
    // default Touch.
    return index >= 0 && index < static_cast<int>(v.size()) ? *v[index] : Touch{};
}

bool Input::multiTouchEnabled() {
    return s.multi_touch;
}
void Input::setMultiTouchEnabled(bool enabled) {
    s.multi_touch = enabled;
}

bool Input::GetKeyDown(eKeyCode k) {
    return k < eKeyCode::Count && s.key_down[KeyIndex(k)];
}
bool Input::GetKey(eKeyCode k) {
    return k < eKeyCode::Count && s.key_held[KeyIndex(k)];
}
bool Input::GetKeyUp(eKeyCode k) {
    return k < eKeyCode::Count && s.key_up[KeyIndex(k)];
}

bool Input::anyKey() {
    auto set = [](bool b) { return b; };
    // Touches that ended this frame are still listed but no longer count as held.
    auto down = [](const TrackedTouch& t) {
        return t.touch.phase != eTouchPhase::Ended && t.touch.phase != eTouchPhase::Canceled;
    };
    return std::any_of(s.held.begin(), s.held.end(), set) ||
           std::any_of(s.key_held.begin(), s.key_held.end(), set) ||
           std::any_of(s.touches.begin(), s.touches.end(), down);
}

bool Input::anyKeyDown() {
    return std::any_of(s.down.begin(), s.down.end(), [](bool b) { return b; }) ||
           std::any_of(s.key_down.begin(), s.key_down.end(), [](bool b) { return b; }) ||
           std::any_of(s.touches.begin(), s.touches.end(),
                       [](const TrackedTouch& t) { return t.touch.phase == eTouchPhase::Began; });
}

void Input::Enqueue(const InputEvent& e) {
    s.queue.push_back(e);
}

void Input::AddSource(std::shared_ptr<InputSource> source) {
    // The shared pointer keeps a source alive until RemoveSource or Reset; a null one is ignored.
    if (source) s.sources.push_back(std::move(source));
}

void Input::RemoveSource(const std::shared_ptr<InputSource>& source) {
    std::erase(s.sources, source);
}

void Input::BeginFrame(int64_t frame) {
    s.down = {};
    s.up = {};
    s.key_down = {};
    s.key_up = {};
    // Ended touches must go before the loop below, which would otherwise turn them Stationary and
    // keep them for good.
    std::erase_if(s.touches, [](const TrackedTouch& t) {
        return t.touch.phase == eTouchPhase::Ended || t.touch.phase == eTouchPhase::Canceled;
    });
    for (auto& t : s.touches) {
        t.touch.phase = eTouchPhase::Stationary;
        t.touch.deltaPosition = {};
    }

    std::vector<InputEvent> scripted;
    for (const auto& src : s.sources) src->Poll(frame, scripted);
    // Scripted events join behind those already queued, including the ones held back from the last
    // frame.
    s.queue.insert(s.queue.end(), scripted.begin(), scripted.end());

    // One press or release per stream and frame; the rest of that stream waits for the next frame.
    absl::flat_hash_set<long long> changed, held_back;
    std::deque<InputEvent> later;
    for (const InputEvent& e : s.queue) {
        const long long ch = Channel(e);
        // Once one event of a stream waits, everything after it in that stream waits too, which
        // keeps the order. For button 0, down, move, up, move, down takes three frames: down and
        // move, then up and move, then down. Without the wait, a quick click would be released
        // before any reader saw it held.
        if (held_back.contains(ch) || (IsChange(e) && changed.contains(ch))) {
            held_back.insert(ch);
            later.push_back(e);
            continue;
        }
        if (IsChange(e)) changed.insert(ch);
        Apply(e);
    }
    s.queue = std::move(later);
}

void Input::Reset() {
    // This also drops queued events and registered sources and turns multi-touch back on, so
    // sources must be added again afterwards.
    s = State{};
}

namespace {
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/input/Input", &Input::Reset);
}  // namespace

InputSystem::InputSystem() {
    // Sources and events added before the system is built are lost here.
    Input::Reset();
}
InputSystem::~InputSystem() {
    Input::Reset();
}
void InputSystem::OnFrameBegin() {
    // The frame number is what the sources receive in Poll.
    Input::BeginFrame(Time::frameCount());
}

}  // namespace hd
