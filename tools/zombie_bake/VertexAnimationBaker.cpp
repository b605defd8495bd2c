/*
 * Bakes every clip of a rig into two tables of half floats, one for positions and one for normals,
 * with a column for each vertex and a row for each frame. Parts are read first to find the
 * distinct vertices; then columns and index lists are laid out, and the clip lengths give the
 * table height. Only after that is the rig posed frame by frame and its vertices written in rig
 * space. The layout has to be complete before posing starts, because each write depends on the
 * final width and height.
 */
#include "VertexAnimationBaker.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "platform/anim/ClipPlayer.h"
#include "platform/math/Half.h"
#include "platform/render/MeshPart.h"
#include "platform/render/Renderer.h"

using hd::Result;
using hd::Transform;
using hd::Vector3;

namespace {

// The path of names from below `root` down to `t`.
std::string PathBelow(const Transform& root, const Transform* t) {
    // Names are put in front while climbing, so a hand under an arm gives "arm/hand". The root
    // itself gives an empty path.
    std::string path;
    for (; t && t != &root; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

// Remembers the local position and rotation of the root and everything below it. It keeps plain
// pointers, so the hierarchy must not lose transforms while it is in use.
struct RestPose {
    std::vector<std::pair<Transform*, std::pair<Vector3, hd::Quaternion>>> bones;
    explicit RestPose(Transform& root) { Take(root); }
    void Take(Transform& t) {
        bones.push_back({&t, {t.localPosition(), t.localRotation()}});
        for (int i = 0; i < t.childCount(); ++i) Take(*t.GetChild(i));
    }
    void Restore() const {
        for (const auto& [t, placement] : bones) {
            t->setLocalPosition(placement.first);
            t->setLocalRotation(placement.second);
        }
    }
};

// `at` is the index of the first of the texel's four values, not a texel number. The fourth value
// is always 0.
void PutTexel(std::vector<std::uint16_t>& out, size_t at, Vector3 v) {
    out[at] = hd::Half::FromFloat(v.x);
    out[at + 1] = hd::Half::FromFloat(v.y);
    out[at + 2] = hd::Half::FromFloat(v.z);
    out[at + 3] = hd::Half::FromFloat(0.0f);
}

}  // namespace

// Poses the rig while it works and puts it back at the end. The failures are all returned before
// the first pose, so a failed bake leaves the rig's pose alone.
Result<VertexAnimationData> BakeVertexAnimation(hd::GameObject& rig) {
    using R = Result<VertexAnimationData>;
    auto* player = rig.GetComponent<hd::ClipPlayer>();
    if (!player || player->clips().empty())
        return R::Fail(fmt::format("{} has no clips to bake", rig.name()));
    std::vector<hd::MeshPart*> parts;
    rig.GetComponentsInChildren(parts, true);
    Transform& root = *rig.transform();

    // Per part: its mesh, and the mesh vertex each of its body and hull columns takes its place from.
    struct Source {
        const hd::Mesh* mesh;
        std::vector<int> body, hull;
    };
    VertexAnimationData d;
    std::vector<Source> sources;
    // These columns count from 0 within each part; the part's first column is added when the
    // indices are written.
    std::vector<std::vector<int>> body_columns, hull_columns;  // per part: mesh vertex -> its column
    for (hd::MeshPart* part : parts) {
        auto* filter = part->gameObject()->GetComponent<hd::MeshFilter>();
        if (!filter || !filter->sharedMesh)
            return R::Fail(fmt::format("part {} has no mesh", part->gameObject()->name()));
        const hd::Mesh& mesh = *filter->sharedMesh;
        auto slot = std::find(d.slots.begin(), d.slots.end(), part->material);
        // Parts that share a material share a slot. The iterator is taken again from `insert`,
        // since growing the vector may invalidate the old one.
        if (slot == d.slots.end()) slot = d.slots.insert(d.slots.end(), part->material);
        // A rigid part moves corners of one place alike in every pose: the body needs a column for
        // each place and normal (a flat-shaded box's 36 triangle corners are 24), the outline hull,
        // which only pushes places out along their smoothed normal, one for each place (8).
        Source src{&mesh, {}, {}};
        std::vector<int> body(static_cast<size_t>(mesh.vertexCount())), hull(body.size());
        // Keys compare exact floats, so corners merge only when their coordinates are equal, not
        // merely close.
        std::map<std::array<float, 6>, int> places_and_normals;
        std::map<std::array<float, 3>, int> places;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const Vector3 p = mesh.vertices[v], n = mesh.normals[v];
            // An existing key keeps its column, so the first vertex found stands for all its
            // twins. The size before the push is the next free column.
            const auto [b, fresh_b] = places_and_normals.try_emplace({p.x, p.y, p.z, n.x, n.y, n.z},
                                                                     static_cast<int>(src.body.size()));
            if (fresh_b) src.body.push_back(v);
            body[static_cast<size_t>(v)] = b->second;
            const auto [h, fresh_h] = places.try_emplace({p.x, p.y, p.z}, static_cast<int>(src.hull.size()));
            if (fresh_h) src.hull.push_back(v);
            hull[static_cast<size_t>(v)] = h->second;
        }
        // The part's body columns start where the previous part's ended. Its hull start goes in as
        // 0 because hulls follow all the bodies, whose total isn't known yet.
        d.parts.push_back({PathBelow(root, part->transform()), d.bodyCount, static_cast<int>(src.body.size()),
                           0, static_cast<int>(src.hull.size()), part->color,
                           static_cast<int>(slot - d.slots.begin())});
        d.bodyCount += static_cast<int>(src.body.size());
        sources.push_back(std::move(src));
        body_columns.push_back(std::move(body));
        hull_columns.push_back(std::move(hull));
    }
    // Catches a rig without parts as well as one whose meshes have no vertices.
    if (d.bodyCount == 0) return R::Fail(fmt::format("{} has no parts to bake", rig.name()));
    d.vertexCount = d.bodyCount;
    for (size_t p = 0; p < parts.size(); ++p) {
        VertexAnimationData::Part& part = d.parts[p];
        // For two boxes of 24 body and 8 hull columns, the bodies take 0 to 47 and the hulls 48 to
        // 55 and 56 to 63, 64 columns in all.
        part.hullFirst = d.vertexCount;
        d.vertexCount += part.hullCount;
        for (const auto& submesh : sources[p].mesh->submeshes)
            for (std::uint32_t i : submesh) {
                // Submeshes are joined into one list. Body and hull get the same triangles in the
                // same order, differing only in the columns they point to.
                d.indices.push_back(static_cast<std::uint32_t>(part.first + body_columns[p][i]));
                d.hullIndices.push_back(static_cast<std::uint32_t>(part.hullFirst + hull_columns[p][i]));
            }
    }
    d.width = VertexAnimationData::WidthFor(d.vertexCount);

    std::vector<int> frames;
    for (const auto& clip : player->clips()) {
        frames.push_back(VertexAnimationData::FramesFor(clip->length));
        // The extra row holds the clip's end: 4 frames give the times 0 to 4, five rows.
        d.height += frames.back() + 1;
    }
    // Four values per texel; columns past the last vertex stay zero.
    d.positions.assign(static_cast<size_t>(d.width) * d.height * 4, 0);
    d.normals.assign(d.positions.size(), 0);

    const RestPose rest(root);
    // Taken once, before any clip is played. If a clip moved the root, that movement would
    // therefore show in the baked positions.
    const hd::Matrix4x4 to_rig = root.worldToLocalMatrix();
    bool bounded = false;
    int row = 0;
    for (size_t c = 0; c < player->clips().size(); ++c) {
        const hd::AnimationClip& clip = *player->clips()[c];
        // The row range is stored as fractions of the height, with the end exclusive. Clips of 4
        // and 9 frames take 5 and 10 of 15 rows, so the first spans 0 to 1/3 and the second 1/3 to
        // 1.
        d.info.motion.push_back({clip.name, static_cast<float>(row) / d.height,
                                 static_cast<float>(row + frames[c] + 1) / d.height, clip.length, clip.loop});
        for (int k = 0; k <= frames[c]; ++k, ++row) {
            // Each frame from the rest pose, so a bone one clip leaves alone is not posed by the last.
            rest.Restore();
            player->Play(clip.name, false);
            // Frames are spread evenly with both ends included: for a 1 s clip of 4 frames, k = 3
            // gives 0.75 s and k = 4 the full length. This needs a frame count of at least 1.
            player->Advance(clip.length * static_cast<float>(k) / static_cast<float>(frames[c]));
            for (size_t p = 0; p < parts.size(); ++p) {
                const hd::Matrix4x4 m = to_rig * parts[p]->transform()->localToWorldMatrix();
                const hd::Mesh& mesh = *sources[p].mesh;
                // Writes position and normal at the same place in both tables. The bounds start
                // from the first position written, so they don't take in the origin by accident,
                // and then grow over every frame of every clip.
                auto put = [&](int column, Vector3 position, Vector3 normal) {
                    const size_t at = d.TexelAt(column, row);
                    PutTexel(d.positions, at, position);
                    PutTexel(d.normals, at, normal);
                    if (!bounded) d.bounds = {position, Vector3::zero()};
                    bounded = true;
                    d.bounds.Encapsulate(position);
                };
                // Normals are normalised after the transform because a scaled part would change
                // their length.
                for (size_t col = 0; col < sources[p].body.size(); ++col) {
                    const int v = sources[p].body[col];
                    put(d.parts[p].first + static_cast<int>(col), m.MultiplyPoint3x4(mesh.vertices[v]),
                        m.MultiplyVector(mesh.normals[v]).normalized());
                }
                // The hull takes the same places as the body but with smoothed normals, so corners
                // that share a place move out together and the outline doesn't split at hard
                // edges.
                for (size_t col = 0; col < sources[p].hull.size(); ++col) {
                    const int v = sources[p].hull[col];
                    put(d.parts[p].hullFirst + static_cast<int>(col), m.MultiplyPoint3x4(mesh.vertices[v]),
                        m.MultiplyVector(mesh.smoothNormals[v]).normalized());
                }
            }
        }
    }
    player->Stop();
    // The rig is handed back in the pose it came with, not in the last frame of the last clip.
    rest.Restore();
    return R::Ok(std::move(d));
}
