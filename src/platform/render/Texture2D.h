#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Color.h"

namespace hd {

enum class eTextureFormat { RGBA32, RGBAHalf };
enum class eFilterMode { Point, Bilinear };
enum class eWrapMode { Clamp, Repeat };

/// A 2D texture kept on the CPU; the GPU copy follows Apply(). RGBAHalf textures hold 16-bit
/// floats and can be sampled in the vertex stage (baked vertex animation).
class Texture2D final : public Object {
public:
    Texture2D(std::string name, int width, int height, eTextureFormat format = eTextureFormat::RGBA32);

    int width() const { return _width; }
    int height() const { return _height; }
    eTextureFormat format() const { return _format; }
    eFilterMode filterMode = eFilterMode::Bilinear;
    eWrapMode wrapMode = eWrapMode::Clamp;

    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    /// Raw half-float RGBA texels, row by row from the bottom (RGBAHalf only); false on a size mismatch.
    bool SetRawHalfData(std::span<const uint16_t> texels);
    /// Marks the pixels as changed so the GPU copy is refreshed.
    void Apply() { ++_version; }

    uint64_t version() const { return _version; }
    const std::vector<uint8_t>& bytes() const { return _bytes; }
    const std::vector<uint16_t>& halves() const { return _halves; }

private:
    int _width, _height;
    eTextureFormat _format;
    std::vector<uint8_t> _bytes;    // RGBA32
    std::vector<uint16_t> _halves;  // RGBAHalf
    uint64_t _version = 1;
};

}  // namespace hd
