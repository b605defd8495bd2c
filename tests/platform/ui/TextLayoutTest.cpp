/*
 * Checks UTF-8 conversion and the quads that text layout produces with the default font atlas. The
 * layout test reads positions straight from the mesh, where glyph i starts at vertex 6 × i, to see
 * which line a character is on and where that line starts or ends.
 */
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/FontAtlas.h"

namespace {

TEST(TextLayoutTest, Utf8DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},              // cut short
        {"\xC0\xAF", U"\uFFFD\uFFFD"},    // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"a\xFFz", U"a\uFFFDz"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hd::DecodeUtf8(c.in), c.out) << c.in;
        // A replacement character no longer tells which bytes it stood for, so only rows without
        // one can be encoded back to their input.
        if (c.out.find(U'\uFFFD') == std::u32string::npos) {
            EXPECT_EQ(hd::EncodeUtf8(c.out), c.in);
        }
    }
}

TEST(TextLayoutTest, WrapsAtSpacesAlignsAndKeepsSixVerticesPerCharacter) {
    hd::FontAtlas& atlas = hd::FontAtlas::Default();
    ASSERT_TRUE(atlas.loaded());
    hd::TextSettings s;
    s.font_size = 20;
    const std::u32string text = U"one two three four";
    hd::UIMesh wide, narrow;
    EXPECT_EQ(hd::LayoutText(text, s, {0, 0, 1000, 100}, atlas, wide), static_cast<int>(text.size()));
    // Spaces get their six vertices too: 18 characters make 108. This keeps character index and
    // vertex index in step.
    EXPECT_EQ(wide.size(), text.size() * 6);
    // Just wide enough for the first three words: "four" goes to a second line.
    const float width = hd::MeasureText(U"one two three", s, 0, atlas).x + 1.0f;
    hd::LayoutText(text, s, {0, 0, width, 200}, atlas, narrow);
    ASSERT_EQ(narrow.size(), wide.size());
    // Vertex 4 of a glyph lies on its bottom edge. With y growing upwards, a lower line has a
    // smaller value, so the difference below is positive.
    const auto bottom = [&](size_t glyph) { return narrow[glyph * 6 + 4].position.y; };
    EXPECT_NEAR(bottom(12), bottom(0), 2.0f) << "the \"e\" of three is on the first line";
    const float line = bottom(0) - bottom(14);  // the "f" of four
    EXPECT_NEAR(line, atlas.LineHeight(20), 2.0f) << "four is one line lower";
    EXPECT_LT(narrow[14 * 6].position.x, narrow[4 * 6].position.x) << "and starts at the left again";
    for (const auto& v : narrow) EXPECT_LE(v.position.x, width + 0.5f);

    // Line breaks start a line and get no quad.
    hd::UIMesh broken;
    // The result counts the two letters only, so vertex 6 already belongs to "b".
    EXPECT_EQ(hd::LayoutText(U"a\nb", s, {0, 0, 1000, 100}, atlas, broken), 2);
    EXPECT_LT(broken[6].position.y, broken[0].position.y - 10);

    // Right alignment puts the line's end at the rect's right edge.
    s.alignment = hd::TextAnchor::UpperRight;
    hd::UIMesh right;
    hd::LayoutText(U"end", s, {0, 0, 500, 100}, atlas, right);
    float max_x = 0;
    for (const auto& v : right) max_x = std::max(max_x, v.position.x);
    // The lower limit leaves room for the glyph's side bearing, and the upper one for half a pixel
    // of overhang.
    EXPECT_GT(max_x, 480.0f);
    EXPECT_LE(max_x, 500.5f);
}

}  // namespace
