/*
 * Keeps the GLSL bodies of the built-in shaders and assembles them into Shader objects, each pass
 * pairing a vertex and a fragment source with a render state. The bodies use `hd_` names and `a_`
 * attributes without declaring them, so they do not compile on their own. The colour passes share
 * the varyings v_normal, v_color and v_uv, which lets one fragment body serve several vertex
 * bodies. Create also gives every shader its queue, instanced property names and default values,
 * and calls ParticleSprite for the particles' default texture.
 */
#include "platform/render/BuiltinShaders.h"

#include <cmath>

#include "platform/render/Palette.h"

namespace hd {
namespace {

// Serves the unlit passes as well as the lit ones, so a change to its outputs must be matched in
// both fragment bodies. The vertex colour is multiplied by `_Color`, so white leaves it as
// modelled.
constexpr const char* kLitVertex = R"(
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    vec4 world = hd_ObjectToWorld * vec4(a_position, 1.0);
    v_normal = hd_WorldNormal(a_normal);
    v_color = a_color * _Color;
    v_uv = a_uv;
    gl_Position = hd_MatrixVP * world;
}
)";

// Faces carry their own normals, so the look stays flat without derivatives.
constexpr const char* kLitFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
void main() {
    vec4 albedo = v_color * texture(_MainTex, v_uv);
    hd_FragColor = vec4(albedo.rgb * hd_Lighting(v_normal), albedo.a);
}
)";

// Inverted hull pushed out along the smoothed normals in clip space: the width is a fraction
// of the screen height whatever the distance, as a cartoon line is.
constexpr const char* kOutlineVertex = R"(
uniform float _OutlineWidth;
void main() {
    vec4 clip = hd_MatrixVP * (hd_ObjectToWorld * vec4(a_position, 1.0));
    gl_Position = hd_OutlineClip(clip, hd_WorldNormal(a_smoothNormal), _OutlineWidth);
}
)";

// Ignores lighting and texture, so the line has one flat colour.
constexpr const char* kOutlineFragment = R"(
uniform vec4 _OutlineColor;
void main() { hd_FragColor = _OutlineColor; }
)";

// Declares v_normal without using it, to mirror the outputs of kLitVertex and kWorldVertex, either
// of which may feed it.
constexpr const char* kUnlitFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
void main() { hd_FragColor = v_color * texture(_MainTex, v_uv); }
)";

// Makes one triangle that covers the screen from gl_VertexID alone: ids 0, 1 and 2 give (-1, -1),
// (3, -1) and (-1, 3). Each corner is unprojected at the far plane to get a view direction, which
// is left unnormalised so that it interpolates correctly. Setting z equal to w puts the sky at the
// greatest depth.
constexpr const char* kSkyVertex = R"(
out vec3 v_dir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far_point = hd_MatrixInvVP * vec4(p, 1.0, 1.0);
    v_dir = far_point.xyz / far_point.w - hd_CameraPos;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Blends away from the horizon by the height of the direction. The lower branch negates y because
// pow is undefined for a negative base. With the default exponent of 0.4 the colour turns quickly
// near the horizon: y = 0.1 is already about 40% of the way to the top colour.
constexpr const char* kSkyFragment = R"(
in vec3 v_dir;
uniform vec4 _TopColor;
uniform vec4 _HorizonColor;
uniform vec4 _BottomColor;
uniform float _Exponent;
void main() {
    float y = normalize(v_dir).y;
    vec3 c = y >= 0.0 ? mix(_HorizonColor.rgb, _TopColor.rgb, pow(y, _Exponent))
                      : mix(_HorizonColor.rgb, _BottomColor.rgb, pow(-y, _Exponent));
    hd_FragColor = vec4(c, 1.0);
}
)";

// Particles and blob shadows arrive in world space.
constexpr const char* kWorldVertex = R"(
uniform vec4 _Color;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_normal = vec3(0.0, 1.0, 0.0);
    v_color = a_color * _Color;
    v_uv = a_uv;
    gl_Position = hd_MatrixVP * (hd_ObjectToWorld * vec4(a_position, 1.0));
}
)";

// Writes depth only, so that the outline pass shows just the rim of the silhouette.
constexpr const char* kDepthVertex = R"(
void main() { gl_Position = hd_MatrixVP * (hd_ObjectToWorld * vec4(a_position, 1.0)); }
)";
// Zero alpha under alpha blending leaves the colour on screen as it was, which is why the
// depth-only pass uses an Alpha state rather than an Opaque one.
constexpr const char* kClearFragment = R"(
void main() { hd_FragColor = vec4(0.0); }
)";

constexpr const char* kBlobFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
void main() {
    float d = length(v_uv * 2.0 - 1.0);
    hd_FragColor = vec4(v_color.rgb, v_color.a * (1.0 - smoothstep(0.35, 1.0, d)));
}
)";

// Starting values shared by the lit, unlit, toon, outline and particle sheets; callers add their
// own properties to the returned copy.
PropertySheet LitDefaults() {
    PropertySheet s;
    s.SetColor(ShaderProperty::ToID("_Color"), Color::white());
    return s;
}

}  // namespace

// Built on the first call and kept for the life of the process, so every caller shares one texture
// and must not repaint it for its own use.
std::shared_ptr<Texture2D> BuiltinShaders::ParticleSprite() {
    static std::shared_ptr<Texture2D> sprite = [] {
        constexpr int n = 64;
        auto t = std::make_shared<Texture2D>("ParticleSprite", n, n);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples pixel centres, mapping columns 0 and 63 to -0.984 and 0.984, so the disc
                // sits exactly in the middle.
                float dx = (x + 0.5f) / n * 2.0f - 1.0f, dy = (y + 0.5f) / n * 2.0f - 1.0f;
                float d = std::sqrt(dx * dx + dy * dy);
                // A crisp disc with a short soft rim suits the flat look better than a glow.
                float a = 1.0f - Mathf::InverseLerp(0.8f, 1.0f, d);
                // Colour stays white right out to the corners and only alpha falls, so filtering
                // at the rim brings in no dark fringe. At d = 0.9 alpha is 0.5.
                t->SetPixel(x, y, Color(1, 1, 1, a));
            }
        t->Apply();
        return t;
    }();
    return sprite;
}

std::vector<std::shared_ptr<Shader>> BuiltinShaders::Create() {
    // Only `_Color` may differ between instances of one draw; the outline's colour and width are
    // not listed and so are shared by the whole batch.
    const std::vector<std::string> instanced = {"_Color"};
    RenderState opaque;
    RenderState alpha{eBlendMode::Alpha, eCullMode::Back, false, true};
    RenderState additive{eBlendMode::Additive, eCullMode::Off, false, true};
    // Culling front faces leaves the far side of the enlarged hull, which shows only where it
    // sticks out past the base mesh.
    RenderState outline{eBlendMode::Opaque, eCullMode::Front, true, true};

    PropertySheet toon = LitDefaults();
    toon.SetColor(ShaderProperty::ToID("_OutlineColor"), Palette::Outline);
    // As a fraction of the screen height, 0.003 is about 3 pixels on a screen 1080 pixels high.
    toon.SetFloat(ShaderProperty::ToID("_OutlineWidth"), 0.003f);

    PropertySheet outline_only = LitDefaults();
    outline_only.SetColor(ShaderProperty::ToID("_OutlineColor"), Color::white());
    outline_only.SetFloat(ShaderProperty::ToID("_OutlineWidth"), 0.004f);
    RenderState depth_only{eBlendMode::Alpha, eCullMode::Back, true, true};

    PropertySheet sky;
    sky.SetColor(ShaderProperty::ToID("_TopColor"), Palette::SkyTop);
    sky.SetColor(ShaderProperty::ToID("_HorizonColor"), Palette::SkyHorizon);
    sky.SetColor(ShaderProperty::ToID("_BottomColor"), Palette::SkyGround);
    sky.SetFloat(ShaderProperty::ToID("_Exponent"), 0.4f);

    PropertySheet particle = LitDefaults();
    // Both particle shaders take this sheet, so the sprite is the default for blended and additive
    // particles alike.
    particle.SetTexture(ShaderProperty::ToID("_MainTex"), ParticleSprite());

    PropertySheet blob;
    blob.SetColor(ShaderProperty::ToID("_Color"), Palette::Shadow);

    RenderState sky_state{eBlendMode::Opaque, eCullMode::Off, false, false};
    RenderState two_sided_alpha{eBlendMode::Alpha, eCullMode::Off, false, true};

    // Shaders are looked up by these names, as the frame planner does for its default particle
    // material, so a rename must reach the callers too. BlobShadow sits 50 below the Transparent
    // queue, which puts blobs under the other transparent draws.
    return {
        std::make_shared<Shader>("HordeDash/Lit",
                                 std::vector<ShaderPass>{{"Base", kLitVertex, kLitFragment, opaque}},
                                 RenderQueue::Geometry, instanced, LitDefaults()),
        std::make_shared<Shader>("HordeDash/LitTransparent",
                                 std::vector<ShaderPass>{{"Base", kLitVertex, kLitFragment, alpha}},
                                 RenderQueue::Transparent, instanced, LitDefaults()),
        std::make_shared<Shader>(
            "HordeDash/Toon",
            std::vector<ShaderPass>{{"Base", kLitVertex, kLitFragment, opaque},
                                    {"Outline", kOutlineVertex, kOutlineFragment, outline}},
            RenderQueue::Geometry, instanced, toon),
        // Drawn after the opaque world so that its depth-only base hides nothing behind it.
        std::make_shared<Shader>(
            "HordeDash/OutlineOnly",
            std::vector<ShaderPass>{{"Base", kDepthVertex, kClearFragment, depth_only},
                                    {"Outline", kOutlineVertex, kOutlineFragment, outline}},
            RenderQueue::Transparent, std::vector<std::string>{}, outline_only),
        std::make_shared<Shader>("HordeDash/Unlit",
                                 std::vector<ShaderPass>{{"Base", kLitVertex, kUnlitFragment, opaque}},
                                 RenderQueue::Geometry, instanced, LitDefaults()),
        std::make_shared<Shader>(
            "HordeDash/UnlitTransparent",
            std::vector<ShaderPass>{{"Base", kLitVertex, kUnlitFragment, two_sided_alpha}},
            RenderQueue::Transparent, instanced, LitDefaults()),
        std::make_shared<Shader>("HordeDash/Sky",
                                 std::vector<ShaderPass>{{"Base", kSkyVertex, kSkyFragment, sky_state}},
                                 RenderQueue::Background, std::vector<std::string>{}, sky),
        std::make_shared<Shader>(
            "HordeDash/Particle",
            std::vector<ShaderPass>{{"Base", kWorldVertex, kUnlitFragment, two_sided_alpha}},
            RenderQueue::Transparent, std::vector<std::string>{}, particle),
        std::make_shared<Shader>("HordeDash/ParticleAdditive",
                                 std::vector<ShaderPass>{{"Base", kWorldVertex, kUnlitFragment, additive}},
                                 RenderQueue::Transparent, std::vector<std::string>{}, particle),
        std::make_shared<Shader>("HordeDash/BlobShadow",
                                 std::vector<ShaderPass>{{"Base", kWorldVertex, kBlobFragment, alpha}},
                                 RenderQueue::Transparent - 50, std::vector<std::string>{}, blob),
    };
}

}  // namespace hd
