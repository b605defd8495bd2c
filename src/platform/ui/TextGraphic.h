#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

namespace hd {

class FontAtlas;

/// A widget that shows a UTF-8 text in the game's font: six vertices per character (see
/// LayoutText), so mesh effects can recolour or hide characters.
class TextGraphic : public Graphic {
public:
    const std::string& text() const { return _text; }
    void setText(std::string text);
    TextAnchor alignment() const { return _settings.alignment; }
    void setAlignment(TextAnchor a);
    float lineSpacing() const { return _settings.line_spacing; }
    void setLineSpacing(float s);
    /// Whether lines break at the rect's width (else they run over it).
    bool wrap() const { return _settings.wrap; }
    void setWrap(bool w);
    /// Characters in the last built mesh.
    int glyphCount() { mesh(); return _glyph_count; }
    /// Size the text needs at the current rect width (unlimited without wrapping).
    Vector2 PreferredSize() const;

    std::string textureKey() const override { return "font"; }
    bool NeedsRebuild() const override;

protected:
    TextGraphic() = default;
    TextGraphic(const TextGraphic&) = default;
    float fontSizeValue() const { return _settings.font_size; }
    void setFontSizeValue(float size);
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    std::string _text;
    TextSettings _settings;
    int _glyph_count = 0;
    uint64_t _atlas_generation = 0;
    float _pixels_per_unit = 0.0f;  // of the last build; a rescaled canvas rasterises anew
};

/// The legacy text widget: whole-number font sizes.
class Text : public ComponentT<Text, TextGraphic> {
public:
    int fontSize() const { return static_cast<int>(fontSizeValue()); }
    void setFontSize(int size) { setFontSizeValue(static_cast<float>(size)); }
};

/// The text-mesh text widget: fractional font sizes.
class TMPText : public ComponentT<TMPText, TextGraphic> {
public:
    float fontSize() const { return fontSizeValue(); }
    void setFontSize(float size) { setFontSizeValue(size); }
};

}  // namespace hd
