/*
 * Converts between UTF-8 and code points, and sets code points into lines of glyph quads.
 * MeasureText and LayoutText share PixelSize and BreakLines: the font size becomes a whole pixel
 * size, lines are broken in pixels, and the results are scaled back to canvas units. Both take
 * glyph metrics from the atlas passed in, at that same pixel size.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ui/FontAtlas.h"

namespace hd {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = 0;
        // The lead byte gives the number of continuation bytes and the top bits of the code point.
        // E2 82 AC starts with 2, grows to 0x82, and ends as 0x20AC.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Checked before any continuation byte is read, so a sequence cut off at the end of the
        // text is not read past it.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        // Smallest code point allowed for each count of continuation bytes; it rejects overlong
        // forms such as C0 80, which would decode to 0.
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips one byte only, so decoding picks up again at the next valid lead byte; C0 80
            // therefore yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Picks the shortest form for each code point: 0xE9 becomes C3 A9. Surrogates and values above
// 0x10FFFF are not filtered here, so callers pass valid code points.
std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

namespace {

struct Line {
    size_t begin = 0, end = 0;  // [begin, end) into the text, line break excluded
    float width = 0.0f;         // pixels
};

bool IsBreak(char32_t c) { return c == U'\n'; }

// Breaks the text into lines no wider than max_px (0: no limit), at spaces where it can.
std::vector<Line> BreakLines(std::u32string_view text, int px, float max_px, FontAtlas& atlas) {
    // The result holds at least one line: an empty text gives one empty line, and "a" followed by
    // a line break gives two. LayoutText relies on this when it computes lines.size() - 1.
    std::vector<Line> lines;
    Line line;
    line.begin = 0;
    size_t last_space = std::u32string_view::npos;
    float width_at_space = 0.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (IsBreak(c)) {
            line.end = i;
            lines.push_back(line);
            line = Line{i + 1, i + 1, 0.0f};
            last_space = std::u32string_view::npos;
            continue;
        }
        const float adv = atlas.GetGlyph(c, px).advance;
        // A space never starts a new line, and i > line.begin keeps at least one character on each
        // wrapped line, however narrow the limit. With advances of 10 and a limit of 25, "ab cd"
        // splits into [0, 3) and [3, 5).
        if (max_px > 0.0f && c != U' ' && line.width + adv > max_px && i > line.begin) {
            if (last_space != std::u32string_view::npos) {
                // Break after the last space; the space hangs at the end of the line.
                lines.push_back({line.begin, last_space + 1, width_at_space});
                float w = 0.0f;
                // The characters after the space were measured as part of the old line, so the new
                // line starts with their widths summed again.
                for (size_t k = last_space + 1; k < i; ++k) w += atlas.GetGlyph(text[k], px).advance;
                line = Line{last_space + 1, i, w};
            } else {
                // No space to break at, so the word itself is cut before this character: with the
                // same numbers, "abcd" becomes [0, 2) and [2, 4).
                lines.push_back({line.begin, i, line.width});
                line = Line{i, i, 0.0f};
            }
            // The remembered space belongs to the line just closed; breaking there again would
            // reach back before the new line's begin.
            last_space = std::u32string_view::npos;
        }
        if (c == U' ') {
            last_space = i;
            width_at_space = line.width;
        }
        line.width += adv;
    }
    line.end = text.size();
    lines.push_back(line);
    return lines;
}

// Rounded to a whole pixel and at least 1: size 13 at 1.25 pixels per unit is 16.25, so 16.
int PixelSize(const TextSettings& s) {
    return std::max(1, static_cast<int>(std::lround(s.font_size * std::max(s.pixels_per_unit, 0.01f))));
}

}  // namespace

Vector2 MeasureText(std::u32string_view text, const TextSettings& s, float max_width, FontAtlas& atlas) {
    const int px = PixelSize(s);
    // Taken from the rounded size, not from pixels_per_unit, so the limit and the result use the
    // scale the glyphs really have.
    const float scale = static_cast<float>(px) / std::max(s.font_size, 0.01f);
    const auto lines = BreakLines(text, px, max_width * scale, atlas);
    float w = 0.0f;
    for (const Line& l : lines) w = std::max(w, l.width);
    const float line_h = atlas.LineHeight(px) * s.line_spacing;
    return {w / scale, line_h * static_cast<float>(lines.size()) / scale};
}

int LayoutText(std::u32string_view text, const TextSettings& s, Rect rect, FontAtlas& atlas, UIMesh& mesh) {
    const int px = PixelSize(s);
    const float unit = std::max(s.font_size, 0.01f) / static_cast<float>(px);  // canvas units per pixel
    const auto lines = BreakLines(text, px, s.wrap ? rect.width / unit : 0.0f, atlas);
    const float line_h = atlas.LineHeight(px) * s.line_spacing * unit;
    const float ascender = atlas.Ascender(px) * unit;
    // The last line adds its plain height without extra spacing: two lines of height 20 at spacing
    // 1.5 take 30 + 20 = 50.
    const float total_h = line_h * static_cast<float>(lines.size() - 1) + atlas.LineHeight(px) * unit;
    // Reads the alignment as row * 3 + column, so TextAnchor's numbering matters. Value 5 gives
    // column 2 and row 1: all of the spare width goes to the left and half of the spare height
    // above.
    const int column = static_cast<int>(s.alignment) % 3;
    const int row = static_cast<int>(s.alignment) / 3;
    const float top = rect.yMax() - (rect.height - total_h) * 0.5f * static_cast<float>(row);

    int quads = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        // A space hanging at a wrapped line's end does not count for alignment.
        float width = line.width;
        if (line.end > line.begin && text[line.end - 1] == U' ' && li + 1 < lines.size())
            width -= atlas.GetGlyph(U' ', px).advance;
        float pen_x = rect.xMin() + (rect.width - width * unit) * 0.5f * static_cast<float>(column);
        // Snaps the baseline, and below it the pen's start, to whole pixels: with a unit of 0.5,
        // 10.3 becomes 10.5.
        const float baseline = std::round((top - ascender - line_h * static_cast<float>(li)) / unit) * unit;
        pen_x = std::round(pen_x / unit) * unit;
        for (size_t i = line.begin; i < line.end; ++i) {
            const FontAtlas::Glyph g = atlas.GetGlyph(text[i], px);
            // bearing_y measures from the baseline up to the glyph's top, so a bearing of 10 with
            // a height of 12 puts the bottom edge 2 pixels below the baseline.
            const Vector2 min{pen_x + g.bearing_x * unit, baseline + (g.bearing_y - g.height) * unit};
            const Vector2 max{min.x + g.width * unit, min.y + g.height * unit};
            AddQuad(mesh, min, max, g.uv_min, g.uv_max, s.color);
            ++quads;
            pen_x += g.advance * unit;
        }
        // Line breaks get no quad; the characters are counted per quad.
    }
    return quads;
}

}  // namespace hd
