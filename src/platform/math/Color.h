/*
 * Provides a four-float colour value with named constants, conversions from bytes, hex and HSV,
 * and componentwise arithmetic. Alpha takes part in the operators like the other channels, and
 * both interpolations are built on those operators, so alpha is blended too. Nothing but Lerp's t
 * is clamped, so sums and products can leave [0, 1].
 */
#pragma once
#include <cmath>
#include <cstdint>

#include "platform/math/Mathf.h"
#include "platform/math/Vector4.h"

namespace hd {

/// Linear RGBA colour with components in [0, 1] (not clamped by arithmetic).
struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // Not pure (1, 1, 0): green is 235/255 and blue 4/255.
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    /// From 8-bit components, as colour pickers and layout files give them.
    static constexpr Color FromBytes(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    /// From 0xRRGGBB.
    static constexpr Color FromHex(uint32_t rgb, float alpha = 1.0f) {
        // Bits above the low 24 are ignored, as alpha has its own argument. 0xFF8000 gives r 1, g
        // 128/255, b 0.
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr bool operator==(const Color&) const = default;
    // Any index other than 0, 1 or 2 reads alpha.
    float operator[](int i) const { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    /// From hue, saturation and value in [0, 1] (hue wraps around), alpha 1.
    static Color HSVToRGB(float h, float s, float v) {
        // Subtracting the floor wraps negative hues too: -0.25 becomes 0.75, then 4.5, which is
        // sector 4.
        h = (h - std::floor(h)) * 6.0f;
        // A tiny negative hue can round to exactly 1 and so to 6 here; the remainder brings it
        // back to sector 0.
        const int sector = static_cast<int>(h) % 6;
        const float f = h - std::floor(h);
        // p is the lowest channel, q falls and t rises across the sector. Hue 0.25 with s = v = 1
        // is sector 1 with f = 0.5, giving (0.5, 1, 0).
        const float p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
        switch (sector) {
            case 0: return {v, t, p};
            case 1: return {q, v, p};
            case 2: return {p, v, t};
            case 3: return {p, q, v};
            case 4: return {t, p, v};
            default: return {v, p, q};
        }
    }

    static Color Lerp(Color x, Color y, float t) { return x + (y - x) * Mathf::Clamp01(t); }
    static Color LerpUnclamped(Color x, Color y, float t) { return x + (y - x) * t; }
    constexpr Vector4 ToVector4() const { return {r, g, b, a}; }
};

}  // namespace hd
