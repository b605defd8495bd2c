/*
 * Keeps texels in one of two arrays, chosen by format, with four values per texel at (y * width +
 * x) * 4. SetPixel leaves the version alone, so a batch of writes needs one Apply at the end;
 * SetRawHalfData calls it itself.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/math/Half.h"

namespace hd {

// Sizes below 1 become 1. RGBA32 starts opaque white, half-float starts as transparent black.
Texture2D::Texture2D(std::string name, int width, int height, eTextureFormat format)
    : Object(std::move(name)), _width(std::max(width, 1)), _height(std::max(height, 1)), _format(format) {
    const size_t n = static_cast<size_t>(_width) * _height * 4;
    if (format == eTextureFormat::RGBA32)
        _bytes.assign(n, 255);
    else
        _halves.assign(n, 0);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    // Writes outside are dropped, whereas GetPixel reads the nearest edge texel.
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    const size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int k = 0; k < 4; ++k) {
        if (_format == eTextureFormat::RGBA32)
            _bytes[i + k] = static_cast<uint8_t>(Mathf::Clamp01(v[k]) * 255.0f + 0.5f);
        else
            _halves[i + k] = Half::FromFloat(v[k]);
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    const size_t i = (static_cast<size_t>(y) * _width + x) * 4;
    float v[4];
    for (int k = 0; k < 4; ++k)
        v[k] = _format == eTextureFormat::RGBA32 ? _bytes[i + k] / 255.0f : Half::ToFloat(_halves[i + k]);
    return {v[0], v[1], v[2], v[3]};
}

bool Texture2D::SetRawHalfData(std::span<const uint16_t> texels) {
    // The span must hold exactly width * height * 4 values; otherwise texels and version stay as
    // they were.
    if (_format != eTextureFormat::RGBAHalf || texels.size() != _halves.size()) {
        Log::Error("render", "texture '{}': {} half values given, {} expected", name(), texels.size(),
                   _halves.size());
        return false;
    }
    std::copy(texels.begin(), texels.end(), _halves.begin());
    Apply();
    return true;
}

}  // namespace hd
