#pragma once
#include "framework/tween/Tween.h"
#include "platform/core/CloneMap.h"
#include "platform/math/Color.h"
#include "platform/math/Vector4.h"

namespace NUK {

/// (1 − v) × from + v × to per component, not clamped.
inline float TweenLerp(float a, float b, float v) { return (1.0f - v) * a + v * b; }
inline hd::Vector3 TweenLerp(hd::Vector3 a, hd::Vector3 b, float v) {
    return {TweenLerp(a.x, b.x, v), TweenLerp(a.y, b.y, v), TweenLerp(a.z, b.z, v)};
}
inline hd::Vector4 TweenLerp(hd::Vector4 a, hd::Vector4 b, float v) {
    return {TweenLerp(a.x, b.x, v), TweenLerp(a.y, b.y, v), TweenLerp(a.z, b.z, v), TweenLerp(a.w, b.w, v)};
}
inline hd::Color TweenLerp(hd::Color a, hd::Color b, float v) {
    return {TweenLerp(a.r, b.r, v), TweenLerp(a.g, b.g, v), TweenLerp(a.b, b.b, v), TweenLerp(a.a, b.a, v)};
}

/// A tween kind with a from and a to value of type V; Derived writes the blended value with
/// Apply(V) and reads the target's current one with Current().
template <class Derived, class V>
class TweenValue : public hd::ComponentT<Derived, Tween> {
public:
    using Value = V;
    V from() const { return _from; }
    void setFrom(V v) { _from = v; }
    V to() const { return _to; }
    void setTo(V v) { _to = v; }

    void UpdateValue(float value) override { static_cast<Derived*>(this)->Apply(TweenLerp(_from, _to, value)); }

protected:
    TweenValue(V from, V to) : _from(from), _to(to) {}
    /// For FindTargets: from and to become the target's current value.
    void TakeValues(V current) { _from = _to = current; }

private:
    V _from;
    V _to;
};

}  // namespace NUK
