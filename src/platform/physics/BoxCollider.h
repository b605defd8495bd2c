#pragma once
#include "platform/physics/Collider.h"

namespace hd {

/// A box of `size` (full edge lengths) around `center`.
class BoxCollider : public ComponentT<BoxCollider, Collider> {
public:
    Vector3 size() const { return _size; }
    void setSize(Vector3 value) {
        _size = value;
        ShapeChanged();
    }
    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::eKind::Box;
        s.center = center();
        s.size = _size;
        return s;
    }

private:
    Vector3 _size = Vector3::one();
};

}  // namespace hd
