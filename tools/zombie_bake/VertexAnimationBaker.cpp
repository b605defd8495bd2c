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
    std::string path;
    for (; t && t != &root; t = t->parent())
        path = path.empty() ? t->gameObject()->name() : t->gameObject()->name() + "/" + path;
    return path;
}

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

void PutTexel(std::vector<std::uint16_t>& out, size_t at, Vector3 v, float w) {
    out[at] = hd::Half::FromFloat(v.x);
    out[at + 1] = hd::Half::FromFloat(v.y);
    out[at + 2] = hd::Half::FromFloat(v.z);
    out[at + 3] = hd::Half::FromFloat(w);
}

}  // namespace

Result<VertexAnimationData> BakeVertexAnimation(hd::GameObject& rig) {
    using R = Result<VertexAnimationData>;
    auto* player = rig.GetComponent<hd::ClipPlayer>();
    if (!player || player->clips().empty())
        return R::Fail(fmt::format("{} has no clips to bake", rig.name()));
    std::vector<hd::MeshPart*> parts;
    rig.GetComponentsInChildren(parts, true);
    Transform& root = *rig.transform();

    VertexAnimationData d;
    std::vector<const hd::Mesh*> meshes;
    std::vector<std::vector<int>> sources;  // per part: the mesh vertex of each baked column
    for (hd::MeshPart* part : parts) {
        auto* filter = part->gameObject()->GetComponent<hd::MeshFilter>();
        if (!filter || !filter->sharedMesh)
            return R::Fail(fmt::format("part {} has no mesh", part->gameObject()->name()));
        const hd::Mesh& mesh = *filter->sharedMesh;
        auto slot = std::find(d.slots.begin(), d.slots.end(), part->material);
        if (slot == d.slots.end()) slot = d.slots.insert(d.slots.end(), part->material);
        // A rigid part moves vertices of one place and normal alike in every pose: one column each
        // (a flat-shaded box's 36 triangle corners are 24 vertices), a third less work for the shader.
        std::vector<int> columns(static_cast<size_t>(mesh.vertexCount()));
        std::vector<int> source;
        std::map<std::array<float, 9>, int> seen;
        for (int v = 0; v < mesh.vertexCount(); ++v) {
            const Vector3 p = mesh.vertices[v], n = mesh.normals[v], s = mesh.smoothNormals[v];
            const auto [it, fresh] = seen.try_emplace({p.x, p.y, p.z, n.x, n.y, n.z, s.x, s.y, s.z},
                                                      static_cast<int>(source.size()));
            if (fresh) source.push_back(v);
            columns[static_cast<size_t>(v)] = it->second;
        }
        d.parts.push_back({PathBelow(root, part->transform()), d.vertexCount, static_cast<int>(source.size()),
                           part->color, static_cast<int>(slot - d.slots.begin())});
        for (const auto& submesh : mesh.submeshes)
            for (std::uint32_t i : submesh)
                d.indices.push_back(static_cast<std::uint32_t>(d.vertexCount + columns[i]));
        d.vertexCount += static_cast<int>(source.size());
        meshes.push_back(&mesh);
        sources.push_back(std::move(source));
    }
    if (d.vertexCount == 0) return R::Fail(fmt::format("{} has no parts to bake", rig.name()));
    d.width = VertexAnimationData::WidthFor(d.vertexCount);

    std::vector<int> frames;
    for (const auto& clip : player->clips()) {
        frames.push_back(VertexAnimationData::FramesFor(clip->length));
        d.height += frames.back() + 1;
    }
    d.positions.assign(static_cast<size_t>(d.width) * d.height * 4, 0);
    d.normals.assign(d.positions.size(), 0);

    const RestPose rest(root);
    const hd::Matrix4x4 to_rig = root.worldToLocalMatrix();
    bool bounded = false;
    int row = 0;
    for (size_t c = 0; c < player->clips().size(); ++c) {
        const hd::AnimationClip& clip = *player->clips()[c];
        d.info.motion.push_back({clip.name, static_cast<float>(row) / d.height,
                                 static_cast<float>(row + frames[c] + 1) / d.height, clip.length, clip.loop});
        for (int k = 0; k <= frames[c]; ++k, ++row) {
            // Each frame from the rest pose, so a bone one clip leaves alone is not posed by the last.
            rest.Restore();
            player->Play(clip.name, false);
            player->Advance(clip.length * static_cast<float>(k) / static_cast<float>(frames[c]));
            for (size_t p = 0; p < parts.size(); ++p) {
                const hd::Matrix4x4 m = to_rig * parts[p]->transform()->localToWorldMatrix();
                const hd::Mesh& mesh = *meshes[p];
                for (size_t column = 0; column < sources[p].size(); ++column) {
                    const int v = sources[p][column];
                    const Vector3 position = m.MultiplyPoint3x4(mesh.vertices[v]);
                    const Vector3 normal = m.MultiplyVector(mesh.normals[v]).normalized();
                    const hd::Vector2 smooth = VertexAnimationData::EncodeOctahedron(
                        m.MultiplyVector(mesh.smoothNormals[v]).normalized());
                    const size_t at = d.TexelAt(d.parts[p].first + static_cast<int>(column), row);
                    PutTexel(d.positions, at, position, smooth.x);
                    PutTexel(d.normals, at, normal, smooth.y);
                    if (!bounded) d.bounds = {position, Vector3::zero()};
                    bounded = true;
                    d.bounds.Encapsulate(position);
                }
            }
        }
    }
    player->Stop();
    rest.Restore();
    return R::Ok(std::move(d));
}
