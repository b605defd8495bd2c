/*
 * Turns a string into one mesh of coloured boxes and puts it on the object with an outlined toon
 * material. Build splits the text into lines, centres the block of lines vertically and each line
 * horizontally, then walks the glyph rows and merges neighbouring blocks into boxes. Awake runs
 * Build once; after a later change to the text, sizes or colours, Build has to be called again for
 * it to show.
 */
#include "level/stage/BlockText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

namespace {

constexpr int kColumns = 5;
constexpr int kRows = 7;
constexpr int kLineGap = 2;  // rows between lines

// 5 × 7 capitals, one byte a row from the top, bit 4 the leftmost block.
constexpr std::array<std::array<unsigned char, kRows>, 26> kGlyphs{{
    {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E},  // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E},  // C
    {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E},  // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F},  // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10},  // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F},  // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11},  // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E},  // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C},  // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11},  // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F},  // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11},  // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11},  // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10},  // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D},  // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11},  // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E},  // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04},  // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E},  // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04},  // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A},  // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11},  // X
    {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04},  // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F},  // Z
}};

// The result has at least one line, even for empty text, and a trailing "\n" adds an empty last
// line that still takes up height.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    return lines;
}

}  // namespace

int BlockText::GlyphRow(char letter, int row) {
    // The cast matters: std::toupper is undefined for a negative char, which bytes above 127 can
    // be.
    const int c = std::toupper(static_cast<unsigned char>(letter));
    // Spaces, digits and punctuation give 0, so they draw nothing but still take a letter's width
    // in Build.
    if (c < 'A' || c > 'Z' || row < 0 || row >= kRows) return 0;
    return kGlyphs[c - 'A'][row];
}

void BlockText::Awake() {
    Build();
}

void BlockText::Build() {
    const std::vector<std::string> lines = Lines(_text);
    // The last line has no gap after it, hence the subtraction: two lines take 2 * 9 - 2 = 16
    // rows.
    const int total_rows = static_cast<int>(lines.size()) * (kRows + kLineGap) - kLineGap;
    const float top = total_rows * _cell * 0.5f;

    hd::MeshBuilder builder;
    for (size_t l = 0; l < lines.size(); ++l) {
        const std::string& line = lines[l];
        // A letter takes five columns plus one of spacing, less the spacing after the last: "GO"
        // is 2 * 6 - 1 = 11 cells, so at a cell of 0.2 it starts at x = -1.1.
        const int line_cells = static_cast<int>(line.size()) * (kColumns + 1) - 1;
        const float left = -line_cells * _cell * 0.5f;
        for (int row = 0; row < kRows; ++row) {
            // The extra 0.5 aims at the row's centre, since boxes are placed by their centre. For
            // two lines at a cell of 0.2, top is 1.6 and the rows run from y = 1.5 to -1.5.
            const float y = top - (static_cast<int>(l) * (kRows + kLineGap) + row + 0.5f) * _cell;
            // Row 0 gets the top colour and row 6 the bottom one; the fade starts again on each
            // line.
            const hd::Color face = hd::Color::Lerp(_top_color, _bottom_color, row / float(kRows - 1));
            for (size_t i = 0; i < line.size(); ++i) {
                const int bits = GlyphRow(line[i], row);
                // Runs of blocks in a row become one box, so the outline traces only the letter.
                for (int col = 0; col < kColumns;) {
                    // 0x10 is bit 4, the leftmost column; shifting it right by col tests the
                    // columns from left to right.
                    if (!(bits & (0x10 >> col))) {
                        ++col;
                        continue;
                    }
                    // Stops one past the run: row 0x1E gives a single box four cells wide, row
                    // 0x11 two boxes of one cell.
                    int end = col;
                    while (end < kColumns && (bits & (0x10 >> end))) ++end;
                    const float x0 = left + (static_cast<int>(i) * (kColumns + 1) + col) * _cell;
                    const float width = (end - col) * _cell;
                    const hd::Vector3 centre{x0 + width * 0.5f, y, 0.0f};
                    builder.SetColor(face).AddBox(centre, {width, _cell, _depth});
                    // The deeper layer sits a little lower and behind, like a printed drop edge.
                    builder.SetColor(_back_color)
                        .AddBox(centre + hd::Vector3{_cell * 0.15f, -_cell * 0.3f, _depth * 0.6f},
                                {width, _cell, _depth});
                    // Continues after the run, so no block is added twice.
                    col = end;
                }
            }
        }
    }
    // Existing components are reused, so building again replaces the mesh instead of adding a
    // second filter or renderer.
    auto* filter = GetComponent<hd::MeshFilter>();
    if (!filter) filter = gameObject()->AddComponent<hd::MeshFilter>();
    filter->sharedMesh = builder.Build("BlockText");
    auto* renderer = GetComponent<hd::MeshRenderer>();
    if (!renderer) renderer = gameObject()->AddComponent<hd::MeshRenderer>();
    // A new material per build keeps this object's outline settings apart from other signs.
    auto material = std::make_shared<hd::Material>(hd::Shader::Find("HordeDash/Toon"), "BlockText");
    material->SetFloat("_OutlineWidth", _outline_width);
    material->SetColor("_OutlineColor", hd::Palette::Outline);
    renderer->setSharedMaterial(std::move(material));
}
