/*
 * Converts a baked vertex animation to and from its three files: a JSON description and two
 * textures of half floats. Load fetches the files and passes them to Decode, which parses the
 * description, checks that its numbers agree with each other, and then reads both textures against
 * the size it gives. Failures come back as a Result whose message gains context on the way up.
 * DescriptionJson and EncodeTexture are the writing side, so a change of format has to be made in
 * both directions.
 */
#include "crowd/zombie/VertexAnimationData.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "platform/content/Asset.h"
#include "platform/content/ResourceTree.h"
#include "platform/io/BoundedJson.h"

using Json = nlohmann::json;
using hd::Result;
using hd::Vector3;

namespace {

constexpr char kMagic[4] = {'H', 'D', 'H', 'T'};
constexpr std::uint32_t kVersion = 1;
// The magic at byte 0, then the version at 4, the width at 8 and the height at 12, four bytes
// each.
constexpr size_t kHeader = 16;

void PutU32(std::string& out, std::uint32_t v) {
    // Low byte first whatever the host's byte order: 1 is written as 01 00 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Does no bounds check; the caller makes sure that four bytes follow `at`. The cast through
// unsigned char keeps bytes of 0x80 and above from being sign-extended over the higher ones.
std::uint32_t GetU32(std::string_view in, size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

Json Vec(Vector3 v) {
    return Json::array({v.x, v.y, v.z});
}
Vector3 ToVec(const Json& j) {
    return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}

// The texels of one texture file of the expected size.
Result<std::vector<std::uint16_t>> DecodeTexture(std::string_view bytes, int width, int height,
                                                 const char* what) {
    using R = Result<std::vector<std::uint16_t>>;
    // The size test has to come first: the magic comparison and the header reads below rely on
    // these 16 bytes being there.
    if (bytes.size() < kHeader || std::memcmp(bytes.data(), kMagic, 4) != 0)
        return R::Fail(fmt::format("the {} texture is no vertex texture file", what));
    if (GetU32(bytes, 4) != kVersion)
        return R::Fail(fmt::format("the {} texture has version {}", what, GetU32(bytes, 4)));
    if (GetU32(bytes, 8) != static_cast<std::uint32_t>(width) ||
        GetU32(bytes, 12) != static_cast<std::uint32_t>(height))
        return R::Fail(fmt::format("the {} texture is {}x{}, the description says {}x{}", what,
                                   GetU32(bytes, 8), GetU32(bytes, 12), width, height));
    // Counted in halves, four to a texel. A 64 x 10 texture has 2560 halves, so 5120 bytes must
    // follow the header. Decode has already checked the description, so the width is positive and
    // the height not negative here.
    const size_t count = static_cast<size_t>(width) * height * 4;
    // An exact match, so extra bytes at the end are refused as well as missing ones, and the loop
    // below stays inside the file.
    if (bytes.size() != kHeader + count * 2)
        return R::Fail(fmt::format("the {} texture holds {} bytes of texels instead of {}", what,
                                   bytes.size() - kHeader, count * 2));
    std::vector<std::uint16_t> halves(count);
    for (size_t i = 0; i < count; ++i)
        halves[i] = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[kHeader + 2 * i]) |
                                               static_cast<unsigned char>(bytes[kHeader + 2 * i + 1]) << 8);
    return R::Ok(std::move(halves));
}

// The description's fields; throws what nlohmann throws on a missing or mistyped key.
VertexAnimationData ReadDescription(const Json& doc) {
    VertexAnimationData d;
    d.vertexCount = doc.at("vertexCount").get<int>();
    d.bodyCount = doc.at("bodyCount").get<int>();
    d.width = doc.at("width").get<int>();
    d.height = doc.at("height").get<int>();
    // The braces fill Motion by position, so this order must follow the order of its members; the
    // same holds for Part below.
    for (const Json& m : doc.at("motion"))
        d.info.motion.push_back({m.at("name").get<std::string>(), m.at("start_v").get<float>(),
                                 m.at("end_v").get<float>(), m.at("time").get<float>(),
                                 m.at("loop").get<bool>()});
    d.slots = doc.at("slots").get<std::vector<std::string>>();
    for (const Json& p : doc.at("parts")) {
        const Json& c = p.at("color");
        d.parts.push_back({p.at("path").get<std::string>(), p.at("first").get<int>(),
                           p.at("count").get<int>(), p.at("hullFirst").get<int>(),
                           p.at("hullCount").get<int>(),
                           hd::Color(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>()),
                           p.at("slot").get<int>()});
    }
    d.indices = doc.at("indices").get<std::vector<std::uint32_t>>();
    d.hullIndices = doc.at("hullIndices").get<std::vector<std::uint32_t>>();
    d.bounds.SetMinMax(ToVec(doc.at("bounds").at("min")), ToVec(doc.at("bounds").at("max")));
    return d;
}

// Why the description does not hang together, or empty.
std::string Inconsistency(const VertexAnimationData& d) {
    // Width is derived from the vertex count, so a stored width that differs means the columns
    // were laid out by another rule.
    if (d.vertexCount <= 0 || d.width != VertexAnimationData::WidthFor(d.vertexCount))
        return fmt::format("{} vertices in a texture {} wide", d.vertexCount, d.width);
    // The first row the next clip must start at. Clips have to follow each other without gap or
    // overlap, each taking its frames plus one row.
    int rows = 0;
    for (const auto& m : d.info.motion) {
        const int frames = VertexAnimationData::FramesFor(m.time);
        // The fractions are turned back into whole rows by rounding, which absorbs float error.
        // With clips of 33 and 17 rows the height is 50, and the second clip's start_v of 0.66
        // gives row 33.
        if (std::lround(m.start_v * d.height) != rows || std::lround(m.end_v * d.height) != rows + frames + 1)
            return fmt::format("clip \"{}\" does not take the {} rows after row {}", m.name, frames + 1,
                               rows);
        rows += frames + 1;
    }
    if (rows != d.height) return fmt::format("the clips take {} rows of {}", rows, d.height);
    // The next free column of each kind: body columns count from 0, hull columns from bodyCount.
    // Requiring each part to start exactly there rules out gaps and overlaps.
    int body = 0, hull = d.bodyCount;
    for (const auto& p : d.parts) {
        if (p.first != body || p.count <= 0 || p.hullFirst != hull || p.hullCount <= 0 || p.slot < 0 ||
            static_cast<size_t>(p.slot) >= d.slots.size())
            return fmt::format("part \"{}\" is out of order or names no slot", p.path);
        body += p.count;
        hull += p.hullCount;
    }
    // The parts must also use up both ranges, or some columns would belong to no part.
    if (body != d.bodyCount || hull != d.vertexCount)
        return fmt::format("the parts hold {} and {} of {} and {} vertices", body, hull - d.bodyCount,
                           d.bodyCount, d.vertexCount - d.bodyCount);
    // Each triangle list whole, and within its own columns.
    const auto triangles = [](const std::vector<std::uint32_t>& list, int from, int to) -> std::string {
        // An empty list is refused too, since 0 % 3 would pass the second test.
        if (list.empty() || list.size() % 3 != 0) return "make no whole triangles";
        for (std::uint32_t i : list)
            if (i < static_cast<std::uint32_t>(from) || i >= static_cast<std::uint32_t>(to))
                return fmt::format("hold {}, outside columns {} to {}", i, from, to - 1);
        return {};
    };
    // With 100 body columns of 150, the body may use indices 0 to 99 and the hull 100 to 149, so
    // neither list can reach into the other's vertices.
    if (std::string why = triangles(d.indices, 0, d.bodyCount); !why.empty())
        return "the body's indices " + why;
    if (std::string why = triangles(d.hullIndices, d.bodyCount, d.vertexCount); !why.empty())
        return "the hull's indices " + why;
    return {};
}

}  // namespace

int VertexAnimationData::FramesFor(float length) {
    // A clip of 0.8 s is 16 frames and stays 16; one of 0.9 s is 18 frames and becomes 32. The
    // lower limit of 1 gives a clip of zero length one frame.
    const double frames = std::ceil(static_cast<double>(length) / kFrameSeconds);
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(frames, 1.0))));
}

int VertexAnimationData::WidthFor(int count) {
    // 100 columns give 128, 128 stay 128, and a count of 0 or less gives 1.
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(count, 1))));
}

std::string VertexAnimationData::DescriptionJson() const {
    // The keys here must match those ReadDescription asks for: it reads them with at(), which
    // throws on a missing one.
    Json doc;
    doc["vertexCount"] = vertexCount;
    doc["bodyCount"] = bodyCount;
    doc["width"] = width;
    doc["height"] = height;
    Json motions = Json::array();
    for (const auto& m : info.motion)
        motions.push_back({{"name", m.name},
                           {"start_v", m.start_v},
                           {"end_v", m.end_v},
                           {"time", m.time},
                           {"loop", m.loop}});
    doc["motion"] = std::move(motions);
    doc["slots"] = slots;
    Json list = Json::array();
    for (const auto& p : parts)
        list.push_back({{"path", p.path},
                        {"first", p.first},
                        {"count", p.count},
                        {"hullFirst", p.hullFirst},
                        {"hullCount", p.hullCount},
                        {"color", Json::array({p.color.r, p.color.g, p.color.b})},
                        {"slot", p.slot}});
    doc["parts"] = std::move(list);
    doc["indices"] = indices;
    doc["hullIndices"] = hullIndices;
    doc["bounds"] = {{"min", Vec(bounds.min())}, {"max", Vec(bounds.max())}};
    return doc.dump();
}

std::string VertexAnimationData::EncodeTexture(int width, int height,
                                               const std::vector<std::uint16_t>& halves) {
    std::string out(kMagic, 4);
    PutU32(out, kVersion);
    PutU32(out, static_cast<std::uint32_t>(width));
    PutU32(out, static_cast<std::uint32_t>(height));
    out.reserve(kHeader + halves.size() * 2);
    for (std::uint16_t h : halves) {
        // Low byte first, as DecodeTexture puts them together again.
        out.push_back(static_cast<char>(h & 0xff));
        out.push_back(static_cast<char>(h >> 8));
    }
    return out;
}

Result<VertexAnimationData> VertexAnimationData::Decode(std::string_view description,
                                                        std::string_view positions,
                                                        std::string_view normals) {
    using R = Result<VertexAnimationData>;
    auto doc = hd::ParseBoundedJson(description);
    if (!doc) return R::Fail("the description: " + doc.error());
    VertexAnimationData d;
    // Missing keys and wrong types surface as exceptions from the JSON library; they are turned
    // into a failed Result here, so callers have one way to handle errors.
    try {
        d = ReadDescription(doc.value());
    } catch (const Json::exception& e) {
        return R::Fail(std::string("the description: ") + e.what());
    }
    // Has to pass before the textures are decoded, because their expected size is computed from
    // the width and height checked here.
    if (std::string why = Inconsistency(d); !why.empty()) return R::Fail("the description: " + why);
    auto pos = DecodeTexture(positions, d.width, d.height, "position");
    if (!pos) return R::Fail(pos.error());
    auto nor = DecodeTexture(normals, d.width, d.height, "normal");
    if (!nor) return R::Fail(nor.error());
    d.positions = std::move(pos).value();
    d.normals = std::move(nor).value();
    return R::Ok(std::move(d));
}

Result<VertexAnimationData> VertexAnimationData::Load(std::string_view folder) {
    std::string parts[3];
    // In the order of Decode's parameters; swapping the last two would go unnoticed, as both
    // textures have the same format and size.
    const char* names[3] = {"Animation", "Positions", "Normals"};
    for (int i = 0; i < 3; ++i) {
        const std::string path = fmt::format("{}/{}", folder, names[i]);
        // An asset that is not a TextAsset casts to null and is reported like a missing one.
        auto asset = std::dynamic_pointer_cast<const hd::TextAsset>(hd::ResourceTree::Load(path));
        if (!asset)
            return Result<VertexAnimationData>::Fail(fmt::format(
                "no baked vertex animation \"{}\" in the resource trees (the build's baker writes it)",
                path));
        // Copied because the asset handle ends with this pass of the loop, while Decode takes
        // views of all three texts afterwards.
        parts[i] = std::string(asset->bytes());
    }
    auto d = Decode(parts[0], parts[1], parts[2]);
    if (!d) return Result<VertexAnimationData>::Fail(fmt::format("{}: {}", folder, d.error()));
    return d;
}
