#pragma once
#include "framework/tween/TweenValue.h"

namespace NUK {

/// Moves a UI rect's anchored position (x and y), else the node's local position, or its
/// world position with isWorld. Frozen axes keep their current value.
class Tween_Position : public TweenValue<Tween_Position, hd::Vector3> {
public:
    Tween_Position() : TweenValue(VECTOR3_ZERO, VECTOR3_ZERO) {}
    bool isWorld() const { return _is_world; }
    void setIsWorld(bool v) { _is_world = v; }
    void setFreeze(bool x, bool y, bool z) {
        _is_freeze_x = x;
        _is_freeze_y = y;
        _is_freeze_z = z;
    }
    bool isFreezeX() const { return _is_freeze_x; }
    bool isFreezeY() const { return _is_freeze_y; }
    bool isFreezeZ() const { return _is_freeze_z; }
    void Apply(hd::Vector3 p);
    /// The value the tween writes, read back from the target.
    hd::Vector3 Current() const;

protected:
    void FindTargets(bool take_values) override;

private:
    bool _is_world = false;
    bool _is_freeze_x = false;
    bool _is_freeze_y = false;
    bool _is_freeze_z = false;
};

}  // namespace NUK
