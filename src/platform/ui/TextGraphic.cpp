/*
 * Turns a text and its settings into glyph quads. The setters store a value and mark the vertices
 * dirty; OnPopulateMesh does the layout and records the atlas generation and canvas scale it used.
 * NeedsRebuild compares those two with the current ones, because either can change without a
 * setter call and leave the quads out of date.
 */
#include "platform/ui/TextGraphic.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/RectTransform.h"

namespace hd {

void TextGraphic::setText(std::string text) {
    if (text == _text) return;
    _text = std::move(text);
    SetVerticesDirty();
}

void TextGraphic::setAlignment(TextAnchor a) {
    _settings.alignment = a;
    SetVerticesDirty();
}

void TextGraphic::setLineSpacing(float s) {
    _settings.line_spacing = s;
    SetVerticesDirty();
}

void TextGraphic::setWrap(bool w) {
    _settings.wrap = w;
    SetVerticesDirty();
}

void TextGraphic::setFontSizeValue(float size) {
    // Clamped before the comparison, so a negative size on a text already at 0 changes nothing.
    if (size < 0.0f) size = 0.0f;
    if (size == _settings.font_size) return;
    _settings.font_size = size;
    SetVerticesDirty();
}

namespace {

float PixelsPerUnit(Canvas* c) { return c ? c->rootCanvas()->scaleFactor() : 1.0f; }

}  // namespace

bool TextGraphic::NeedsRebuild() const {
    return FontAtlas::Default().generation() != _atlas_generation || PixelsPerUnit(canvas()) != _pixels_per_unit;
}

Vector2 TextGraphic::PreferredSize() const {
    const RectTransform* rt = rectTransform();
    const float width = rt && _settings.wrap ? rt->rect().width : 0.0f;
    return MeasureText(DecodeUtf8(_text), _settings, width, FontAtlas::Default());
}

void TextGraphic::OnPopulateMesh(UIMesh& mesh) {
    _glyph_count = 0;
    _pixels_per_unit = PixelsPerUnit(canvas());
    FontAtlas& atlas = FontAtlas::Default();
    if (_settings.font_size <= 0.0f || _text.empty()) {
        // Recorded even without quads, or NeedsRebuild would go on reporting a change.
        _atlas_generation = atlas.generation();
        return;
    }
    TextSettings s = _settings;
    s.color = color();
    s.pixels_per_unit = _pixels_per_unit;
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    const std::u32string text = DecodeUtf8(_text);
    // A glyph lookup can clear the atlas and spoil the quads laid out before it, so a second pass
    // starts over; the cap keeps a text that clears it each time from looping forever.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const uint64_t generation = atlas.generation();
        mesh.clear();
        _glyph_count = LayoutText(text, s, r, atlas, mesh);
        _atlas_generation = atlas.generation();
        if (generation == _atlas_generation) break;  // the atlas was not cleared under us
    }
}

}  // namespace hd
