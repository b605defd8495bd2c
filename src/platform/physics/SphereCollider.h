#pragma once
#include "platform/physics/Collider.h"

namespace hd {

/// A sphere of `radius` around `center`; the object's largest scale axis scales the radius.
class SphereCollider : public ComponentT<SphereCollider, Collider> {
public:
    float radius() const { return _radius; }
    void setRadius(float value) {
        _radius = value;
        ShapeChanged();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::eKind::Sphere;
        s.center = center();
        s.radius = _radius;
        return s;
    }

private:
    float _radius = 0.5f;
};

}  // namespace hd
