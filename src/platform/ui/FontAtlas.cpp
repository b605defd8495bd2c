/*
 * Rasterises glyphs with FreeType when they are first asked for and packs them into one square
 * coverage texture, filled in horizontal shelves from row 0 upwards. A request passes through the
 * glyph cache, the face's current size, the rasteriser and the shelf packer, and the result is
 * cached by code point and size. When no room is left the texture is wiped and filling starts
 * again, which invalidates the texture coordinates handed out before. Without an open font,
 * lookups give an empty glyph and the metrics fall back to the requested size.
 */
#include "platform/ui/FontAtlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/Log.h"

namespace hd {
namespace {
constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kPadding = 1;
constexpr int kMaxPixelSize = 256;
constexpr int kSolidSize = 4;  // a small block, so filtering at its centre sees only coverage

// The size takes the low 16 bits, which it fits because callers clamp it to 256 first: 'A' (65) at
// size 16 gives 65 * 65536 + 16 = 4259856.
uint64_t GlyphKey(char32_t cp, int size) { return (uint64_t(cp) << 16) | uint64_t(size); }
}  // namespace

struct FontAtlas::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int face_size = 0;
    std::unordered_map<uint64_t, Glyph> glyphs;
    Glyph empty;

    // Remembers the size set last, so runs of glyphs at one size skip the FreeType call. A failed
    // call leaves face_size as it was, so the next request tries again.
    bool SetSize(int px) {
        if (!face) return false;
        if (px == face_size) return true;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return false;
        face_size = px;
        return true;
    }
};

FontAtlas& FontAtlas::Default() {
    static FontAtlas atlas(kDefaultFont);
    return atlas;
}

FontAtlas::FontAtlas(const std::string& path) : _impl(std::make_unique<Impl>()) {
    _pixels.assign(size_t(kTextureSize) * kTextureSize, 0);
    ReserveSolid();
    if (FT_Init_FreeType(&_impl->library) != 0) {
        Log::Error("ui", "FreeType did not start; texts stay empty");
        return;
    }
    if (FT_New_Face(_impl->library, path.c_str(), 0, &_impl->face) != 0) {
        Log::Error("ui", "font {} could not be opened; texts stay empty", path);
        // loaded() and SetSize() test this pointer, so it has to be null after a failure.
        _impl->face = nullptr;
    }
}

FontAtlas::~FontAtlas() {
    // The face belongs to the library and must be released before it.
    if (_impl->face) FT_Done_Face(_impl->face);
    if (_impl->library) FT_Done_FreeType(_impl->library);
}

bool FontAtlas::loaded() const { return _impl->face != nullptr; }

void FontAtlas::Clear() {
    std::fill(_pixels.begin(), _pixels.end(), uint8_t{0});
    _impl->glyphs.clear();
    // The shelves go back to the origin before ReserveSolid(), because solidUV() expects the block
    // there.
    _shelf_x = _shelf_y = _shelf_h = 0;
    ReserveSolid();
    ++_generation;
    ++_version;
}

void FontAtlas::ReserveSolid() {
    int x = 0, y = 0;
    Place(kSolidSize, kSolidSize, x, y);
    for (int r = 0; r < kSolidSize; ++r)
        std::fill_n(&_pixels[size_t(y + r) * kTextureSize + x], kSolidSize, uint8_t{255});
}

Vector2 FontAtlas::solidUV() const {
    // The centre of the 4-texel block: 2 / 1024 = 0.00195.
    const float c = (kSolidSize * 0.5f) / kTextureSize;  // the solid block sits at the origin
    return {c, c};
}

// Finds room for a w by h bitmap on the current shelf, or opens a new one above it. With _shelf_x
// at 1000, a width of 30 needs 1031 texels and so moves to the next shelf. False means that the
// bitmap is too large or that the height is used up.
bool FontAtlas::Place(int w, int h, int& x, int& y) {
    if (w + kPadding > kTextureSize || h + kPadding > kTextureSize) return false;
    if (_shelf_x + w + kPadding > kTextureSize) {
        _shelf_y += _shelf_h;
        _shelf_x = 0;
        _shelf_h = 0;
    }
    if (_shelf_y + h + kPadding > kTextureSize) return false;
    x = _shelf_x;
    y = _shelf_y;
    // The padding leaves an empty texel between neighbours, so filtering does not blend one glyph
    // into another.
    _shelf_x += w + kPadding;
    _shelf_h = std::max(_shelf_h, h + kPadding);
    return true;
}

const FontAtlas::Glyph& FontAtlas::GetGlyph(char32_t cp, int pixel_size) {
    pixel_size = std::clamp(pixel_size, 1, kMaxPixelSize);
    const uint64_t key = GlyphKey(cp, pixel_size);
    if (auto it = _impl->glyphs.find(key); it != _impl->glyphs.end()) return it->second;
    if (!_impl->SetSize(pixel_size)) return _impl->empty;
    FT_Face face = _impl->face;
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0) return _impl->empty;
    const FT_Bitmap& bm = face->glyph->bitmap;
    Glyph g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.bearing_x = face->glyph->bitmap_left;
    g.bearing_y = face->glyph->bitmap_top;
    // FreeType gives advances in 1/64 pixel: 640 becomes 10.
    g.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
    // Blank glyphs such as the space take no texture room but are still cached for their advance.
    if (g.width > 0 && g.height > 0) {
        int x = 0, y = 0;
        if (!Place(g.width, g.height, x, y)) {
            // Full: start over. Texts notice the new generation and ask again.
            Clear();
            // bm refers to the face's glyph slot, so after this load it describes the freshly
            // rendered bitmap.
            if (!_impl->SetSize(pixel_size) || FT_Load_Char(face, cp, FT_LOAD_RENDER) != 0 ||
                !Place(g.width, g.height, x, y))
                return _impl->empty;
        }
        // FreeType rows run top-down; the texture's row 0 is the bottom.
        for (int r = 0; r < g.height; ++r) {
            // Rows are pitch bytes apart, which can be more than the width.
            const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
            // With y = 10 and a height of 12, source row 0 lands in texture row 21 and source row
            // 11 in row 10.
            uint8_t* dst = &_pixels[size_t(y + g.height - 1 - r) * kTextureSize + x];
            std::copy(src, src + g.width, dst);
        }
        const float inv = 1.0f / kTextureSize;
        g.uv_min = {x * inv, y * inv};
        g.uv_max = {(x + g.width) * inv, (y + g.height) * inv};
        ++_version;
    }
    // References to unordered_map elements survive rehashing, so earlier results stay valid while
    // glyphs are added.
    return _impl->glyphs.emplace(key, g).first->second;
}

float FontAtlas::LineHeight(int pixel_size) {
    if (!_impl->SetSize(std::clamp(pixel_size, 1, kMaxPixelSize))) return static_cast<float>(pixel_size);
    // Scaled metrics are in 1/64 pixel too.
    return static_cast<float>(_impl->face->size->metrics.height) / 64.0f;
}

float FontAtlas::Ascender(int pixel_size) {
    if (!_impl->SetSize(std::clamp(pixel_size, 1, kMaxPixelSize))) return static_cast<float>(pixel_size);
    return static_cast<float>(_impl->face->size->metrics.ascender) / 64.0f;
}

}  // namespace hd
