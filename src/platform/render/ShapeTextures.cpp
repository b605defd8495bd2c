/*
 * Draws small textures from formulas instead of loading them. Each shape is a yes/no test on a
 * point of a square, listed in one table with its name and whether it has a rim. Find looks a name
 * up in that table, has Draw sample the test across the pixels on the first request, and keeps the
 * result for later requests. The cache runs parallel to the table, index by index, and has no
 * lock.
 */
#include "platform/render/ShapeTextures.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/math/Mathf.h"
#include "platform/render/Palette.h"

namespace hd {
namespace {

// Whether a point of the square [-1, 1]² (y up) lies inside the shape.
using Inside = bool (*)(float x, float y);

bool Disc(float x, float y) {
    return x * x + y * y < 0.85f * 0.85f;
}

// A band between two radii; the outer one stays below 1 so the edge does not touch the texture
// border.
bool Ring(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    return r > 0.62f && r < 0.9f;
}

// Five points, one straight up; the radius runs linearly from point to notch.
bool Star(float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float sector = 2.0f * Mathf::PI / 5.0f;
    // Swapping the usual atan2 arguments measures the angle from straight up, growing clockwise,
    // which puts a point at angle 0.
    float a = std::atan2(x, y);
    if (a < 0.0f) a += 2.0f * Mathf::PI;
    const float k = std::fmod(a, sector) / sector;
    // Folds each 72° sector onto itself. At 0° k is 0, u is 0 and the radius 0.95; at 36° k is
    // 0.5, u is 1 and the radius 0.42.
    const float u = std::min(k, 1.0f - k) * 2.0f;  // 0 at a point, 1 at a notch
    return r < 0.95f + (0.42f - 0.95f) * u;
}

// A four-pointed glint.
bool Spark(float x, float y) {
    // On an axis the tips reach 0.92, while on the diagonal the edge is at only x = y = 0.23,
    // which gives the sides their inward curve.
    return std::sqrt(std::abs(x)) + std::sqrt(std::abs(y)) < std::sqrt(0.92f);
}

// A sweat drop, pointed at the top.
bool Drop(float x, float y) {
    if (x * x + (y + 0.3f) * (y + 0.3f) < 0.55f * 0.55f) return true;
    // The triangle above the circle's centre: half-width 0.55 at y = -0.3, narrowing to 0 at y =
    // 0.95, a height of 1.25.
    return y >= -0.3f && y < 0.95f && std::abs(x) < 0.55f * (0.95f - y) / 1.25f;
}

// Even-odd test over 7 corners stored as x, y pairs: each edge crossed to the right of the point
// flips the answer. j trails i by one corner and starts at the last, which closes the outline.
bool InPolygon(float x, float y, const std::array<float, 14>& p) {
    bool in = false;
    for (size_t i = 0, j = p.size() / 2 - 1; i < p.size() / 2; j = i++) {
        const float xi = p[2 * i], yi = p[2 * i + 1], xj = p[2 * j], yj = p[2 * j + 1];
        // The first condition is true only when the edge's ends differ in y, so the division never
        // meets a zero.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

bool Bolt(float x, float y) {
    static constexpr std::array<float, 14> kBolt = {0.25f,  0.95f, -0.5f, -0.05f, -0.05f, -0.05f, -0.3f,
                                                    -0.95f, 0.55f, 0.15f, 0.08f,  0.15f,  0.45f,  0.95f};
    return InPolygon(x, y, kBolt);
}

// A shaft up to y = 0.1, then a head that narrows from half-width 0.75 to a tip at 0.92.
bool Arrow(float x, float y) {
    if (std::abs(x) < 0.24f && y > -0.9f && y <= 0.1f) return true;
    return y > 0.1f && y < 0.92f && std::abs(x) < 0.75f * (0.92f - y) / 0.82f;
}

bool ArrowDown(float x, float y) {
    return Arrow(x, -y);
}

// A small cloud of three round lumps.
bool Puff(float x, float y) {
    auto in = [x, y](float cx, float cy, float r) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    };
    return in(-0.35f, -0.15f, 0.5f) || in(0.35f, -0.1f, 0.5f) || in(0.0f, 0.3f, 0.55f);
}

struct ShapeDef {
    std::string_view name;
    Inside inside;
    bool outlined;
};

// Find uses the position here as its cache index and Names returns this order. The array size must
// grow with a new entry.
constexpr std::array<ShapeDef, 9> kShapes = {{{"disc", Disc, false},
                                              {"ring", Ring, false},
                                              {"star", Star, true},
                                              {"spark", Spark, false},
                                              {"drop", Drop, true},
                                              {"bolt", Bolt, true},
                                              {"arrow", Arrow, true},
                                              {"arrowdown", ArrowDown, true},
                                              {"puff", Puff, false}}};

// Coverage from 4 x 4 samples a pixel; the rim is what the shape shrunk to 80 % leaves uncovered.
std::shared_ptr<Texture2D> Draw(const ShapeDef& def) {
    constexpr int n = ShapeTextures::kSize, ss = 4;
    constexpr float kInner = 0.8f;
    auto t = std::make_shared<Texture2D>("Shape_" + std::string(def.name), n, n);
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            int covered = 0, inner = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    // Samples sit at the centres of a 4 x 4 grid in the pixel, mapped to [-1, 1];
                    // row 0 is the bottom.
                    const float x = (px + (sx + 0.5f) / ss) / n * 2.0f - 1.0f;
                    const float y = (py + (sy + 0.5f) / ss) / n * 2.0f - 1.0f;
                    if (!def.inside(x, y)) continue;
                    ++covered;
                    // Dividing by 0.8 tests the shrunken shape. Without a rim every covered sample
                    // counts as inner, so the pixel stays white.
                    if (!def.outlined || def.inside(x / kInner, y / kInner)) ++inner;
                }
            const float a = covered / float(ss * ss);
            // With 8 of 16 samples covered and 2 of them inner, alpha is 0.5 and the color lies a
            // quarter of the way from outline to white. An empty pixel takes 1, which avoids 0 /
            // 0.
            const float light = covered ? inner / float(covered) : 1.0f;
            Color c = Color::Lerp(Palette::Outline, Color::white(), light);
            c.a = a;
            t->SetPixel(px, py, c);
        }
    t->Apply();
    return t;
}

}  // namespace

std::shared_ptr<Texture2D> ShapeTextures::Find(std::string_view name) {
    static std::array<std::shared_ptr<Texture2D>, kShapes.size()> drawn;
    for (size_t i = 0; i < kShapes.size(); ++i)
        if (kShapes[i].name == name) {
            // All callers share this one texture, so a change to its pixels or filter mode shows
            // everywhere.
            if (!drawn[i]) drawn[i] = Draw(kShapes[i]);
            return drawn[i];
        }
    return nullptr;
}

// The views point at string literals and stay valid for the whole run.
std::vector<std::string_view> ShapeTextures::Names() {
    std::vector<std::string_view> names;
    for (const ShapeDef& d : kShapes) names.push_back(d.name);
    return names;
}

}  // namespace hd
