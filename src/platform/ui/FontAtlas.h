#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector2.h"

namespace hd {

/// One font rasterised on demand into a single 8-bit coverage texture, glyph by glyph and size
/// by size. When the texture is full it is cleared and refilled, and `generation` grows so the
/// texts rebuild their meshes.
class FontAtlas {
public:
    struct Glyph {
        int width = 0, height = 0;        // bitmap size in pixels
        int bearing_x = 0, bearing_y = 0;  // from the pen to the bitmap's left and top edges
        float advance = 0.0f;              // pixels to the next pen position
        Vector2 uv_min, uv_max;            // in the texture, v up
    };

    static constexpr int kTextureSize = 1024;
    /// The game's font, DejaVu Sans.
    static FontAtlas& Default();
    /// Opens a font file; a missing or broken file logs an error and yields empty glyphs.
    explicit FontAtlas(const std::string& path);
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    bool loaded() const;
    /// The glyph of a code point at a pixel size (a missing code point gives the font's
    /// replacement glyph). The reference lives until the next clear.
    const Glyph& GetGlyph(char32_t code_point, int pixel_size);
    /// Distance between baselines and from the top of a line to its baseline, in pixels.
    float LineHeight(int pixel_size);
    float Ascender(int pixel_size);

    int textureWidth() const { return kTextureSize; }
    int textureHeight() const { return kTextureSize; }
    /// Row-major coverage, row 0 at the bottom (v = 0).
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    /// Grows whenever pixels change (a renderer re-uploads then).
    uint64_t version() const { return _version; }
    /// Grows when the texture was cleared and every glyph's place is lost.
    uint64_t generation() const { return _generation; }
    /// A texel that is always fully covered, so plain quads can share the glyphs' texture (and
    /// their draw call).
    Vector2 solidUV() const;

private:
    struct Impl;
    bool Place(int w, int h, int& x, int& y);
    void Clear();
    void ReserveSolid();

    std::unique_ptr<Impl> _impl;
    std::vector<uint8_t> _pixels;
    uint64_t _version = 0;
    uint64_t _generation = 0;
    int _shelf_x = 0, _shelf_y = 0, _shelf_h = 0;
};

}  // namespace hd
