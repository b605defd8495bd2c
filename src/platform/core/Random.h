#pragma once
#include <cstdint>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace hd {

/// A seedable xorshift128 stream with our own range mapping, identical on every platform.
class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 0) { InitState(seed); }
    void InitState(uint32_t seed);
    uint32_t NextUInt();
    /// Integer in [min, max); min when they are equal; in (max, min] when max < min.
    int Range(int min, int max);
    /// Float in [min, max], both ends included.
    float Range(float min, float max);
    /// Float in [0, 1], both ends included.
    float value();
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    uint32_t _x = 0, _y = 0, _z = 0, _w = 0;
};

/// The game's shared random stream (seeded by --seed).
class Random {
public:
    static void InitState(uint32_t seed) { stream().InitState(seed); }
    static int Range(int min, int max) { return stream().Range(min, max); }
    static float Range(float min, float max) { return stream().Range(min, max); }
    static float value() { return stream().value(); }
    static Vector2 insideUnitCircle() { return stream().insideUnitCircle(); }
    static Vector3 insideUnitSphere() { return stream().insideUnitSphere(); }
    static Vector3 onUnitSphere() { return stream().onUnitSphere(); }
    static RandomStream& stream() {
        static RandomStream s;
        return s;
    }
};

}  // namespace hd
