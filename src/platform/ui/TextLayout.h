#pragma once
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UIVertex.h"

namespace hd {

class FontAtlas;

/// How a text is set inside its rect.
struct TextSettings {
    float font_size = 14.0f;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    float line_spacing = 1.0f;  // multiple of the font's line height
    bool wrap = true;           // break lines at the rect's width
    Color color = Color::white();
    float pixels_per_unit = 1.0f;  // glyphs are rasterised at font_size × this
};

/// Decodes UTF-8; a malformed sequence becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

/// Sets a text into `rect` and appends six vertices (one quad) per character other than line
/// breaks, spaces included, so mesh effects can address characters by index. Returns the number
/// of quads appended.
int LayoutText(std::u32string_view text, const TextSettings& settings, Rect rect, FontAtlas& atlas, UIMesh& mesh);

/// Size the text needs without wrapping limits beyond `max_width` (0 for none), in canvas units.
Vector2 MeasureText(std::u32string_view text, const TextSettings& settings, float max_width, FontAtlas& atlas);

}  // namespace hd
