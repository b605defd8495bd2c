#pragma once
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Rect.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"

namespace hd {

class RectTransform;

/// Lets the player drag a content rect inside a viewport, with inertia after release and an
/// elastic (or hard) stop at the content's edges.
class ScrollRect : public ComponentT<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class eMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    RectTransform* content() const { return _content.get(); }
    void setContent(RectTransform* c) { _content = c; }
    /// The visible area; the scroll view's own rect when unset.
    RectTransform* viewport() const;
    void setViewport(RectTransform* v) { _viewport = v; }
    bool horizontal() const { return _horizontal; }
    void setHorizontal(bool v) { _horizontal = v; }
    bool vertical() const { return _vertical; }
    void setVertical(bool v) { _vertical = v; }
    eMovementType movementType() const { return _movement_type; }
    void setMovementType(eMovementType t) { _movement_type = t; }
    /// Seconds the elastic return takes, roughly.
    float elasticity() const { return _elasticity; }
    void setElasticity(float e) { _elasticity = e; }
    bool inertia() const { return _inertia; }
    void setInertia(bool v) { _inertia = v; }
    /// Share of the velocity left after one second of gliding.
    float decelerationRate() const { return _deceleration_rate; }
    void setDecelerationRate(float r) { _deceleration_rate = r; }
    /// Content units per second.
    Vector2 velocity() const { return _velocity; }
    void setVelocity(Vector2 v) { _velocity = v; }
    bool isDragging() const { return _dragging; }
    /// Drops the velocity: the content stays where it is.
    void StopMovement() { _velocity = Vector2::zero(); }
    /// Raised with the content position whenever it moves.
    Event<Vector2>& onValueChanged() { return _on_value_changed; }

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnCloned(const CloneMap& map) override;

private:
    Rect ContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    Vector2 LocalPointer(Vector2 screen) const;

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _horizontal = true;
    bool _vertical = true;
    eMovementType _movement_type = eMovementType::Elastic;
    float _elasticity = 0.1f;
    bool _inertia = true;
    float _deceleration_rate = 0.135f;
    Vector2 _velocity;
    bool _dragging = false;
    Vector2 _pointer_start;
    Vector2 _content_start;
    Vector2 _previous_position;
    Event<Vector2> _on_value_changed;
};

}  // namespace hd
