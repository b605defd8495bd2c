#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

/// Chunky block letters for signs and the title logo: each letter of the text (A–Z, space; "\n"
/// breaks the line) is a 5 × 7 grid of blocks, built once into one flat-shaded, outlined mesh on
/// this object, centred on it and facing -z. Colours run from `_top_color` on a line's top row to
/// `_bottom_color` on its bottom row; `_back_color` is a second, deeper layer behind the letters
/// that gives them a solid edge.
class BlockText final : public hd::ComponentT<BlockText> {
public:
    std::string _text;
    /// The side of one block.
    float _cell = 0.2f;
    /// How far the letters stand out of their back layer.
    float _depth = 0.3f;
    hd::Color _top_color = hd::Color::white();
    hd::Color _bottom_color = hd::Color::white();
    hd::Color _back_color = hd::Color::black();
    /// The toon outline's width (a fraction of the screen height).
    float _outline_width = 0.004f;

    /// Builds the mesh (again) from the fields.
    void Build();
    /// Blocks of a letter's row, bit 4 the leftmost; 0 for letters it has no shape for.
    static int GlyphRow(char letter, int row);

    void Awake() override;
};
