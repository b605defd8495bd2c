/*
 * Turns one seed into a repeatable sequence of random numbers. InitState fills four words of
 * state, NextUInt advances them, and the other draws map its outputs, so the order and kind of
 * calls shape the results as much as the seed does.
 */
#include "platform/core/Random.h"

#include <cmath>

#include "platform/core/ProcessState.h"

namespace hd {

namespace {
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/core/Random", [] { Random::InitState(0); });
}  // namespace

void RandomStream::InitState(uint32_t seed) {
    // Seed expansion by a 32-bit LCG so that nearby seeds give unrelated streams.
    _x = seed;
    // Adding 1 keeps seed 0 from giving an all-zero state, which xorshift could never leave: _y
    // becomes 1 and _z 1812433254.
    _y = _x * 1812433253u + 1u;
    _z = _y * 1812433253u + 1u;
    _w = _z * 1812433253u + 1u;
    if ((_x | _y | _z | _w) == 0) _w = 1;
}

uint32_t RandomStream::NextUInt() {
    uint32_t t = _x ^ (_x << 11);
    _x = _y;
    _y = _z;
    _z = _w;
    _w = _w ^ (_w >> 19) ^ t ^ (t >> 8);
    return _w;
}

int RandomStream::Range(int min, int max) {
    if (min == max) return min;
    // Multiply-shift keeps the mapping free of modulo bias and identical everywhere.
    if (min < max) {
        uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
        // Scales a 32-bit output to the span: for Range(0, 10), an output of 2^31 gives 2^31 * 10
        // >> 32 = 5.
        return static_cast<int>(min + static_cast<int64_t>((NextUInt() * span) >> 32));
    }
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(min) - max);
    return static_cast<int>(min - static_cast<int64_t>((NextUInt() * span) >> 32));
}

float RandomStream::value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFF); }

float RandomStream::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 RandomStream::insideUnitCircle() {
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    // The square root spreads points evenly by area; a plain value() would crowd them at the
    // centre.
    float r = std::sqrt(value());
    return {std::cos(angle) * r, std::sin(angle) * r};
}

Vector3 RandomStream::onUnitSphere() {
    float z = Range(-1.0f, 1.0f);
    float angle = Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
    return {std::cos(angle) * r, std::sin(angle) * r, z};
}

Vector3 RandomStream::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

}  // namespace hd
