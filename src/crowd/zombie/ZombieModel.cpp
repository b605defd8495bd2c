#include "crowd/zombie/ZombieModel.h"

#include <algorithm>

#include "platform/math/Half.h"
#include "platform/render/Palette.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture2D.h"

using hd::Vector3;

namespace {

// The pose of this vertex (its column, gl_VertexID) at the zombie's clip time, blended between
// the two nearest baked rows: its position, and its normal (a hull vertex's smoothed one).
constexpr const char* kPose = R"(
uniform sampler2D _PositionTex;
uniform sampler2D _NormalTex;
uniform float _ZombieTime;
void ZombiePose(out vec3 position, out vec3 normal) {
    float height = float(textureSize(_PositionTex, 0).y);
    int first = int(_AnimParams.y * height + 0.5);
    int frames = int(_AnimParams.z * height + 0.5) - first - 1;
    float t = (_ZombieTime + _AnimParams.x) / max(_AnimParams.w, 1e-4);
    float f = (_AnimLoop.x > 0.5 ? fract(t) : clamp(t, 0.0, 1.0)) * float(frames);
    int r0 = min(int(f), frames);
    int r1 = min(r0 + 1, frames);
    float a = f - float(r0);
    position = mix(texelFetch(_PositionTex, ivec2(gl_VertexID, first + r0), 0).xyz,
                   texelFetch(_PositionTex, ivec2(gl_VertexID, first + r1), 0).xyz, a);
    normal = mix(texelFetch(_NormalTex, ivec2(gl_VertexID, first + r0), 0).xyz,
                 texelFetch(_NormalTex, ivec2(gl_VertexID, first + r1), 0).xyz, a);
}
)";

// a_uv.x is the vertex's material slot, a column of the look table; a look that leaves the slot
// alone has alpha 0 there and the part keeps its own colour. The faces are flat, so each is lit
// the same at its three corners: the light is worked out here, once a vertex, not once a pixel.
constexpr const char* kBodyVertex = R"(
uniform sampler2D _LookTex;
out vec3 v_color;
void main() {
    vec3 position, normal;
    ZombiePose(position, normal);
    vec4 look = texelFetch(_LookTex, ivec2(int(a_uv.x + 0.5), int(_ZombieLook.x + 0.5)), 0);
    v_color = mix(a_color.rgb, look.rgb, look.a) * hd_Lighting(hd_WorldNormal(normal));
    gl_Position = hd_MatrixVP * (hd_ObjectToWorld * vec4(position, 1.0));
}
)";

constexpr const char* kBodyFragment = R"(
in vec3 v_color;
void main() { hd_FragColor = vec4(v_color, 1.0); }
)";

// The cartoon line of the other shaders (the hull pushed out along the smoothed normals), but
// narrowing with distance as a line drawn on a far figure would: "_OutlineWidth" (a fraction of
// the screen height) holds up to "_OutlineDistance" metres and falls off beyond. A zombie whose
// line would be thinner than a pixel gets none: its hull is dropped before rasterising, which
// spares the rasteriser the back of a packed horde, where lines would only darken the mass.
constexpr const char* kOutlineVertex = R"(
uniform float _OutlineWidth;
uniform float _OutlineDistance;
void main() {
    float distance = length(hd_ObjectToWorld[3].xyz - hd_CameraPos);
    float width = _OutlineWidth * min(1.0, _OutlineDistance / max(distance, 1e-3));
    if (width * hd_ScreenParams.y < 1.0) {
        gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // outside the view
        return;
    }
    vec3 position, smooth_normal;
    ZombiePose(position, smooth_normal);
    vec4 clip = hd_MatrixVP * (hd_ObjectToWorld * vec4(position, 1.0));
    gl_Position = hd_OutlineClip(clip, hd_WorldNormal(smooth_normal), width);
}
)";

constexpr const char* kOutlineFragment = R"(
uniform vec4 _OutlineColor;
void main() { hd_FragColor = _OutlineColor; }
)";

// The body and its outline are two shaders on two sub-meshes: each draws only its own columns.
std::shared_ptr<hd::Shader> ZombieShader(const char* name, hd::ShaderPass pass) {
    hd::PropertySheet defaults;
    defaults.SetColor(hd::ShaderProperty::ToID("_OutlineColor"), hd::Palette::Outline);
    defaults.SetFloat(hd::ShaderProperty::ToID("_OutlineWidth"), 0.0025f);
    defaults.SetFloat(hd::ShaderProperty::ToID("_OutlineDistance"), 12.0f);
    defaults.SetVector(hd::ShaderProperty::ToID("_AnimLoop"), {1, 0, 0, 0});
    pass.vertex = kPose + pass.vertex;
    return std::make_shared<hd::Shader>(
        name, std::vector<hd::ShaderPass>{std::move(pass)}, hd::RenderQueue::Geometry,
        std::vector<std::string>{"_AnimParams", "_AnimLoop", "_ZombieLook"}, std::move(defaults));
}

std::shared_ptr<hd::Texture2D> HalfTexture(const char* name, const VertexAnimationData& bake,
                                           const std::vector<std::uint16_t>& halves) {
    auto t = std::make_shared<hd::Texture2D>(name, bake.width, bake.height, hd::eTextureFormat::RGBAHalf);
    t->filterMode = hd::eFilterMode::Point;
    t->SetRawHalfData(halves);
    return t;
}

Vector3 TexelVector(const std::vector<std::uint16_t>& halves, size_t at) {
    return {hd::Half::ToFloat(halves[at]), hd::Half::ToFloat(halves[at + 1]),
            hd::Half::ToFloat(halves[at + 2])};
}

}  // namespace

std::shared_ptr<const ZombieModel> ZombieModel::Create(const VertexAnimationData& bake,
                                                       std::span<const Look> looks) {
    auto model = std::make_shared<ZombieModel>();
    model->_info = std::make_shared<const AnimationVertexInfo>(bake.info);

    // The vertices rest in the first baked frame; the shader places them, so the mesh's bounds are
    // the bake's, around every pose. Sub-mesh 0 is the body, 1 the outline hull.
    auto mesh = std::make_shared<hd::Mesh>("Zombie (baked)");
    const size_t columns = static_cast<size_t>(bake.vertexCount);
    mesh->vertices.resize(columns);
    mesh->normals.resize(columns);
    mesh->uv.resize(columns);
    mesh->colors.resize(columns);
    for (const VertexAnimationData::Part& part : bake.parts)
        for (const auto& [first, count] :
             {std::pair{part.first, part.count}, std::pair{part.hullFirst, part.hullCount}})
            for (int v = first; v < first + count; ++v) {
                const size_t at = bake.TexelAt(v, 0);
                mesh->vertices[v] = TexelVector(bake.positions, at);
                mesh->normals[v] = TexelVector(bake.normals, at);
                mesh->uv[v] = {static_cast<float>(part.slot), 0.0f};
                mesh->colors[v] = part.color;
            }
    mesh->smoothNormals = mesh->normals;
    mesh->submeshes = {bake.indices, bake.hullIndices};
    mesh->SetBounds(bake.bounds);
    model->_mesh = std::move(mesh);

    model->_look_count = std::max<int>(1, static_cast<int>(looks.size()));
    auto look_table = std::make_shared<hd::Texture2D>(
        "ZombieLooks", std::max<int>(1, static_cast<int>(bake.slots.size())), model->_look_count);
    look_table->filterMode = hd::eFilterMode::Point;
    for (int row = 0; row < model->_look_count; ++row)
        for (size_t slot = 0; slot < bake.slots.size(); ++slot) {
            hd::Color c = hd::Color::clear();
            if (static_cast<size_t>(row) < looks.size())
                if (auto it = looks[row].find(bake.slots[slot]); it != looks[row].end())
                    c = {it->second.r, it->second.g, it->second.b, 1.0f};
            look_table->SetPixel(static_cast<int>(slot), row, c);
        }
    look_table->Apply();

    const hd::RenderState hull{hd::eBlendMode::Opaque, hd::eCullMode::Front, true, true};
    auto positions = HalfTexture("ZombiePositions", bake, bake.positions);
    auto normals = HalfTexture("ZombieNormals", bake, bake.normals);
    model->_material = std::make_shared<hd::Material>(
        ZombieShader("HordeDash/Zombie", {"Base", kBodyVertex, kBodyFragment, {}}), "Zombie (baked)");
    model->_material->SetTexture("_LookTex", std::move(look_table));
    model->_outline_material = std::make_shared<hd::Material>(
        ZombieShader("HordeDash/ZombieOutline", {"Outline", kOutlineVertex, kOutlineFragment, hull}),
        "Zombie outline (baked)");
    for (const auto& m : {model->_material, model->_outline_material}) {
        m->enableInstancing = true;
        m->SetTexture("_PositionTex", positions);
        m->SetTexture("_NormalTex", normals);
    }
    return model;
}

void ZombieModel::Attach(hd::GameObject& object) const {
    auto* filter = object.GetComponent<hd::MeshFilter>();
    if (!filter) filter = object.AddComponent<hd::MeshFilter>();
    filter->sharedMesh = _mesh;
    auto* renderer = object.GetComponent<hd::MeshRenderer>();
    if (!renderer) renderer = object.AddComponent<hd::MeshRenderer>();
    renderer->setSharedMaterials({_material, _outline_material});
}
