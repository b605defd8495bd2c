#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crowd/zombie/AnimationVertexInfo.h"
#include "platform/io/Result.h"
#include "platform/math/Color.h"
#include "platform/render/Bounds.h"

/// A rigid-part body baked into vertex textures, as the build's baker writes it and the crowd reads
/// it: the clip table, each part's colour and material slot, two sets of triangles and two textures
/// of half-float RGBA texels, one column per vertex and one row per baked frame, in the body's space.
/// The body's columns come first: a part's corners of one place and normal (they move alike in
/// every pose), with the position (xyz) in the position texel and the normal in the normal texel.
/// The outline hull's columns follow: a part's corners of one place, with the smoothed normal in
/// the normal texel, which the outline pushes the hull out along. Each clip of length L takes F + 1
/// rows, F = L / kFrameSeconds rounded up to a power of two; clips are stacked in table order.
struct VertexAnimationData {
    static constexpr float kFrameSeconds = 0.05f;
    /// Where the build puts the zombie's bake in the generated resource tree.
    static constexpr std::string_view kZombieFolder = "Zombie";

    /// The columns of one part, in order: its body vertices and its hull vertices.
    struct Part {
        std::string path;  // of its object below the body's root ("Hips/Spine/Chest")
        int first = 0;
        int count = 0;
        int hullFirst = 0;
        int hullCount = 0;
        hd::Color color;
        int slot = 0;  // index into slots
    };

    AnimationVertexInfo info;
    int vertexCount = 0;             // every column, the body's and the hull's
    int bodyCount = 0;               // the body's columns, 0 to bodyCount
    int width = 0;                   // the vertex count rounded up to a power of two
    int height = 0;                  // every clip's rows
    std::vector<std::string> slots;  // material slot names the parts use
    std::vector<Part> parts;
    std::vector<std::uint32_t> indices;      // the body's triangles
    std::vector<std::uint32_t> hullIndices;  // the outline hull's
    /// Around every baked pose, so culling never drops a zombie in any clip.
    hd::Bounds bounds;
    std::vector<std::uint16_t> positions, normals;  // width * height RGBA texels, row 0 first

    /// F for a clip of `length` seconds.
    static int FramesFor(float length);
    /// The smallest power of two holding `count` columns.
    static int WidthFor(int count);
    /// The texel offset (in halves) of a vertex in a row.
    size_t TexelAt(int column, int row) const { return (static_cast<size_t>(row) * width + column) * 4; }

    /// The description file's text (everything but the textures).
    std::string DescriptionJson() const;
    /// One texture file: "HDHT", version 1, width and height (little-endian u32), then the texels.
    static std::string EncodeTexture(int width, int height, const std::vector<std::uint16_t>& halves);

    /// The three files' contents back into a bake, checked for consistency; the error says what is wrong.
    static hd::Result<VertexAnimationData> Decode(std::string_view description, std::string_view positions,
                                                  std::string_view normals);
    /// Reads `<folder>/Animation`, `<folder>/Positions` and `<folder>/Normals` from the resource trees.
    static hd::Result<VertexAnimationData> Load(std::string_view folder = kZombieFolder);
};
