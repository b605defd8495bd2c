/*
 * Finds the first key at or after a time and blends into it from the key before; times beyond
 * either end take that end's colour.
 */
#pragma once
#include <utility>
#include <vector>

#include "platform/math/Color.h"

namespace hd {

/// Colour keys over [0, 1], blended linearly; white when empty.
struct Gradient {
    std::vector<std::pair<float, Color>> keys;  // (time, colour), in increasing time

    Gradient() = default;
    Gradient(Color from, Color to) : keys{{0.0f, from}, {1.0f, to}} {}
    Color Evaluate(float t) const {
        if (keys.empty()) return Color::white();
        if (t <= keys.front().first) return keys.front().second;
        for (size_t i = 1; i < keys.size(); ++i)
            if (t <= keys[i].first) {
                float span = keys[i].first - keys[i - 1].first;
                // Keys at 0.2 and 0.6 give t = 0.3 a factor of 0.1 / 0.4 = 0.25.
                float f = span > 0.0f ? (t - keys[i - 1].first) / span : 1.0f;
                return Color::Lerp(keys[i - 1].second, keys[i].second, f);
            }
        return keys.back().second;
    }
};

}  // namespace hd
