/*
 * Draws the screen canvases as an overlay pass appended to the frame plan. Install hands Plan to
 * the render system; Plan walks the widgets in order, moves their triangles into world space,
 * clips them and gathers neighbours with the same texture key into one mesh. When the key changes,
 * the batch is flushed into a draw call with the material for its key. Shader, materials, textures
 * and meshes live in one shared State and are reused from frame to frame.
 */
#include "platform/ui/UIRenderer.h"

#include <stb/stb_image.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/io/Paths.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/FramePlan.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/ShapeTextures.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FontAtlas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Sprite.h"

namespace hd {
namespace {

// Positions arrive already in world space, so only the view-projection matrix of the overlay pass
// is applied.
constexpr const char* kUIVertex = R"(
out vec4 v_color;
out vec2 v_uv;
void main() {
    v_color = a_color;
    v_uv = a_uv;
    gl_Position = hd_MatrixVP * vec4(a_position, 1.0);
}
)";

constexpr const char* kUIFragment = R"(
in vec4 v_color;
in vec2 v_uv;
uniform sampler2D _MainTex;
void main() { hd_FragColor = v_color * texture(_MainTex, v_uv); }
)";

struct State {
    std::shared_ptr<Shader> shader;
    std::map<std::string, std::shared_ptr<Material>> materials;  // by texture key
    std::map<std::string, std::shared_ptr<Texture2D>> sprites;   // by file
    std::shared_ptr<Texture2D> font;
    uint64_t font_version = 0;
    std::vector<std::shared_ptr<Mesh>> meshes;  // reused batch by batch, so GPU copies stay
    size_t batches = 0;
};

State& state() {
    static State s;
    return s;
}
bool g_installed = false;
// Clears the installed flag along with the state, so Install has to run again after a reset before
// it registers Plan anew.
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/ui/UIRenderer", [] {
    state() = State{};
    g_installed = false;
});

const std::shared_ptr<Shader>& UIShader() {
    State& s = state();
    if (!s.shader) {
        // Culling is off, so a widget mirrored by a negative scale still draws.
        const RenderState blend{eBlendMode::Alpha, eCullMode::Off, false, false};
        s.shader = std::make_shared<Shader>("HordeDash/UI", std::vector<ShaderPass>{{"Base", kUIVertex, kUIFragment, blend}},
                                            RenderQueue::Overlay);
        Shader::Register(s.shader);
    }
    return s.shader;
}

// The font atlas as white texels whose alpha is the glyph coverage.
std::shared_ptr<Texture2D> FontTexture() {
    State& s = state();
    FontAtlas& atlas = FontAtlas::Default();
    if (!s.font) s.font = std::make_shared<Texture2D>("UI Font", atlas.textureWidth(), atlas.textureHeight());
    // The copy goes texel by texel over the whole atlas, so it is done only when the atlas version
    // has moved. A coverage of 51 becomes an alpha of 0.2.
    if (s.font_version != atlas.version()) {
        const auto& px = atlas.pixels();
        const int w = atlas.textureWidth();
        for (int y = 0; y < atlas.textureHeight(); ++y)
            for (int x = 0; x < w; ++x) s.font->SetPixel(x, y, {1, 1, 1, px[size_t(y) * w + x] / 255.0f});
        s.font->Apply();
        s.font_version = atlas.version();
    }
    return s.font;
}

std::shared_ptr<Texture2D> SpriteTexture(const std::string& file) {
    State& s = state();
    if (auto it = s.sprites.find(file); it != s.sprites.end()) return it->second;
    std::shared_ptr<Texture2D> tex;
    if (file.starts_with(kShapeTexturePrefix)) {
        tex = ShapeTextures::Find(std::string_view(file).substr(kShapeTexturePrefix.size()));
        // Stored even when null, like a file that cannot be read, so the lookup is not repeated.
        s.sprites[file] = tex;
        return tex;
    }
    int w = 0, h = 0, n = 0;
    const std::string path = Paths::assetsPath() + "/" + file;
    if (stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4)) {
        tex = std::make_shared<Texture2D>(file, w, h);
        for (int y = 0; y < h; ++y)  // image rows run top down, texture rows bottom up
            for (int x = 0; x < w; ++x) {
                // Flips the rows: in an image 4 rows high, texture row 0 reads image row 3. The
                // factor 4 matches the four channels requested from stbi_load, whatever the file
                // itself holds.
                const stbi_uc* p = data + (size_t(h - 1 - y) * w + x) * 4;
                tex->SetPixel(x, y, Color::FromBytes(p[0], p[1], p[2], p[3]));
            }
        tex->Apply();
        stbi_image_free(data);
    } else {
        Log::Error("ui", "sprite texture {} could not be read; its images draw plain", path);
    }
    s.sprites[file] = tex;  // a missing file is not retried every frame
    return tex;
}

std::shared_ptr<Material> MaterialFor(const std::string& key) {
    State& s = state();
    // Adds an empty entry for a new key, which the block below fills. The texture lookup in there
    // changes only the sprites map, so this reference stays valid.
    auto& m = s.materials[key];
    if (!m) {
        m = std::make_shared<Material>(UIShader(), "UI " + key);
        // The 7 below is the length of this prefix; "sprite:shape:disc" leaves "shape:disc", which
        // SpriteTexture takes for a shape texture.
        if (key.rfind("sprite:", 0) == 0)
            if (auto tex = SpriteTexture(key.substr(7))) m->SetTexture("_MainTex", tex);
    }
    // Done on each call, not just at creation, because the atlas may have gained glyphs since the
    // last batch.
    if (key == "font") m->SetTexture("_MainTex", FontTexture());
    if (key == "particle" && !m->GetTexture("_MainTex")) m->SetTexture("_MainTex", BuiltinShaders::ParticleSprite());
    return m;
}

struct ClipVertex {
    Vector3 p;
    Vector2 uv;
    Color c;
};

// Position, uv and colour share one t, so a cut edge keeps the texture and gradient it had before
// clipping.
ClipVertex Mix(const ClipVertex& a, const ClipVertex& b, float t) {
    return {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t, Color::LerpUnclamped(a.c, b.c, t)};
}

// Cuts a polygon by one edge of the clip rect (axis 0: x, 1: y; keep values >= bound when `lower`).
void ClipEdge(std::vector<ClipVertex>& poly, int axis, float bound, bool lower) {
    // Walks the edges of the closed polygon, keeping inside corners and adding a point where an
    // edge crosses the bound. Order is preserved, which the triangle fan in AppendClipped depends
    // on.
    std::vector<ClipVertex> out;
    const auto inside = [&](const ClipVertex& v) { return lower ? v.p[axis] >= bound : v.p[axis] <= bound; };
    for (size_t i = 0; i < poly.size(); ++i) {
        const ClipVertex& a = poly[i];
        const ClipVertex& b = poly[(i + 1) % poly.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        // The two ends lie on different sides, so their coordinates differ and the divisor is not
        // zero. From 4 to 16 with a bound of 10, t is 0.5.
        if (ia != ib) out.push_back(Mix(a, b, (bound - a.p[axis]) / (b.p[axis] - a.p[axis])));
    }
    poly.swap(out);
}

// Appends the part of a triangle inside `clip` as a fan of triangles.
void AppendClipped(Mesh& batch, const ClipVertex (&tri)[3], const Rect& clip) {
    // A triangle is convex and each of the four cuts adds at most one corner, so at most 7 corners
    // and 5 triangles come out. A polygon with fewer than 3 corners adds nothing.
    std::vector<ClipVertex> poly(tri, tri + 3);
    ClipEdge(poly, 0, clip.xMin(), true);
    if (!poly.empty()) ClipEdge(poly, 0, clip.xMax(), false);
    if (!poly.empty()) ClipEdge(poly, 1, clip.yMin(), true);
    if (!poly.empty()) ClipEdge(poly, 1, clip.yMax(), false);
    for (size_t i = 1; i + 1 < poly.size(); ++i)
        for (const ClipVertex* v : {&poly[0], &poly[i], &poly[i + 1]}) {
            batch.vertices.push_back(v->p);
            batch.uv.push_back(v->uv);
            batch.colors.push_back(v->c);
        }
}

}  // namespace

void UIRenderer::Install() {
    if (g_installed) return;
    g_installed = true;
    RenderSystem::SetOverlayPlanner(&UIRenderer::Plan);
}

size_t UIRenderer::lastBatchCount() { return state().batches; }

void UIRenderer::Plan(FramePlan& plan, int width, int height) {
    State& s = state();
    // Reset before the size check, so lastBatchCount reports 0 for a frame without an area.
    s.batches = 0;
    if (width <= 0 || height <= 0) return;
    CameraPass pass;
    pass.view = Matrix4x4::identity();
    // One world unit is one pixel, with the origin at the lower left: at width 800, x = 400 falls
    // in the centre.
    pass.projection = Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    pass.pixelRect = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    // Nothing is cleared, so the overlay lands on top of what is already drawn.
    pass.clearFlags = eCameraClearFlags::Nothing;

    std::string batch_key;
    Mesh* batch = nullptr;
    auto flush = [&] {
        // A batch whose triangles were all clipped away makes no draw call. Its mesh slot is not
        // used up either, and the next batch takes it again.
        if (!batch || batch->vertices.empty()) return;
        batch->submeshes.assign(1, {});
        auto& indices = batch->submeshes[0];
        // Vertices are already listed three per triangle with none shared, so the indices simply
        // count up.
        indices.resize(batch->vertices.size());
        for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint32_t>(i);
        batch->RecalculateBounds();
        DrawCall call;
        // The pooled mesh itself goes into the call; the next Plan refills the same object, so
        // this frame's contents last only until then.
        call.mesh = s.meshes[s.batches];
        call.material = MaterialFor(batch_key);
        // Index of the instance pushed just below, so it must be read before the push: with 12
        // instances present, first is 12.
        call.first = static_cast<uint32_t>(plan.instances.size());
        call.count = 1;
        call.queue = RenderQueue::Overlay;
        plan.instances.push_back({Matrix4x4::identity(), {}});
        pass.calls.push_back(std::move(call));
        ++s.batches;
        batch = nullptr;
    };
    for (Canvas* canvas : Canvas::ActiveRootCanvases()) {
        if (canvas->renderMode() == Canvas::eRenderMode::WorldSpace) continue;
        for (Graphic* g : canvas->GraphicsInOrder()) {
            const UIMesh& mesh = g->mesh();
            if (mesh.empty()) continue;
            const Color tint = g->DrawMultiplier();
            // Fully transparent widgets are skipped before the key is looked at, so they do not
            // split a batch.
            if (tint.a <= 0.0f) continue;
            // Plain widgets draw with the glyph texture's solid texel, so they batch with texts.
            std::string key = g->textureKey();
            const bool plain = key.empty();
            if (plain) key = "font";
            const Vector2 solid = FontAtlas::Default().solidUV();
            // Only neighbours in drawing order are merged, since joining across another key would
            // change what covers what. Keys "font", "sprite:a", "font" make three batches, while
            // "font", plain, "font" make one.
            if (!batch || key != batch_key) {
                flush();
                if (s.meshes.size() <= s.batches) s.meshes.push_back(std::make_shared<Mesh>("UI Batch"));
                batch = s.meshes[s.batches].get();
                batch->vertices.clear();
                batch->uv.clear();
                batch->colors.clear();
                batch->normals.clear();
                batch_key = key;
            }
            // Transforms are baked into the vertices, which lets widgets with different matrices
            // share a batch and is why the instance matrix is identity.
            const Matrix4x4 m = g->transform()->localToWorldMatrix();
            Rect clip;
            if (RectMask2D::ClipFor(g->gameObject(), clip)) {
                // Vertices are transformed before the cut because clip is compared with world
                // positions. The condition leaves out an incomplete triangle at the end.
                for (size_t i = 0; i + 3 <= mesh.size(); i += 3) {
                    ClipVertex tri[3];
                    for (int k = 0; k < 3; ++k)
                        tri[k] = {m.MultiplyPoint3x4(mesh[i + k].position), plain ? solid : mesh[i + k].uv,
                                  mesh[i + k].color * tint};
                    AppendClipped(*batch, tri, clip);
                }
                continue;
            }
            for (const UIVertex& v : mesh) {
                batch->vertices.push_back(m.MultiplyPoint3x4(v.position));
                batch->uv.push_back(plain ? solid : v.uv);
                // The tint goes into the batch's copy of the colour and leaves the widget's own
                // mesh as built.
                batch->colors.push_back(v.color * tint);
            }
        }
    }
    // The last batch has no following key change to close it.
    flush();
    if (!pass.calls.empty()) plan.cameras.push_back(std::move(pass));
}

}  // namespace hd
