#pragma once
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace hd {

class GameObject;

/// What the event system knows about the pointer when it sends an event. Positions are screen
/// pixels, y up from the lower left corner.
struct PointerEventData {
    Vector2 position;
    Vector2 delta;          // since the previous frame
    Vector2 pressPosition;  // where the press began
    Ref<GameObject> pointerEnter;  // topmost hit under the pointer now
    Ref<GameObject> pointerPress;  // object that took the press
    Ref<GameObject> pointerDrag;   // object that takes the drag
    bool dragging = false;
    bool eligibleForClick = false;
};

/// Receivers of pointer events: a component implements the ones it wants. An event goes to the
/// first object from the hit upwards that has a receiver for it, and to every receiver there.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
/// Told at the press, before any drag, on the object that would take a drag.
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace hd
