#pragma once
#include "platform/physics/Collider.h"

namespace hd {

/// A capsule around `center` along a local axis (`direction` 0 x, 1 y, 2 z); `height` runs end to
/// end, caps included, and is never less than twice the radius.
class CapsuleCollider : public ComponentT<CapsuleCollider, Collider> {
public:
    float radius() const { return _radius; }
    void setRadius(float value) {
        _radius = value;
        ShapeChanged();
    }
    float height() const { return _height; }
    void setHeight(float value) {
        _height = value;
        ShapeChanged();
    }
    int direction() const { return _direction; }
    void setDirection(int value) {
        _direction = value < 0 || value > 2 ? 1 : value;
        ShapeChanged();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::eKind::Capsule;
        s.center = center();
        s.radius = _radius;
        s.height = _height;
        s.direction = _direction;
        return s;
    }

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace hd
