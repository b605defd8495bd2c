// Draws a small scene in a real window (under Xvfb) and checks the saved frame at probe pixels
// found with the camera's own world-to-screen maths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "SceneShapes.h"
#include "Screenshot.h"
#include "WindowRun.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/math/Half.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

using namespace hd;

namespace {

struct Probes {
    // World points whose screen positions the scene records on its last frame.
    std::vector<Vector3> world;
    std::vector<Vector3> screen;
    std::vector<Ray> rays;  // through the top sky pixel and the sky probe
    RenderStats stats;
};
Probes g_probes;

// Records where the probe points land, and what the renderer drew, each frame.
class ProbeRecorder final : public ComponentT<ProbeRecorder> {
public:
    void LateUpdate() override {
        Camera* cam = Camera::main();
        g_probes.screen.clear();
        for (Vector3 p : g_probes.world) g_probes.screen.push_back(cam->WorldToScreenPoint(p));
        g_probes.rays.clear();
        g_probes.rays.push_back(
            cam->ScreenPointToRay({cam->pixelWidth() / 2 + 0.5f, cam->pixelHeight() - 2 + 0.5f}));
        Vector3 sky = g_probes.screen[0];
        g_probes.rays.push_back(
            cam->ScreenPointToRay({cam->pixelWidth() / 2 + 0.5f, std::floor(sky.y) + 0.5f}));
        if (RenderSystem::current()) g_probes.stats = RenderSystem::current()->stats();
    }
};

// Two boxes whose height comes from a half-float texture read in the vertex stage: the second
// instance's texel lifts it by one unit.
constexpr const char* kLiftVertex = R"(
uniform sampler2D _LiftTex;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    float lift = texelFetch(_LiftTex, ivec2(int(_LiftIndex.x), 0), 0).r;
    vec4 world = hd_ObjectToWorld * vec4(a_position, 1.0) + vec4(0.0, lift, 0.0, 0.0);
    v_normal = hd_WorldNormal(a_normal);
    v_color = _Color;
    v_uv = a_uv;
    gl_Position = hd_MatrixVP * world;
}
)";
constexpr const char* kLiftFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
void main() { hd_FragColor = vec4(v_color.rgb * hd_Lighting(v_normal), 1.0); }
)";

class LiftedBoxes final : public ComponentT<LiftedBoxes> {
public:
    void Awake() override {
        auto shader = std::make_shared<Shader>(
            "Test/Lift", std::vector<ShaderPass>{{"Base", kLiftVertex, kLiftFragment, {}}},
            RenderQueue::Geometry, std::vector<std::string>{"_Color", "_LiftIndex"});
        _material = std::make_shared<Material>(shader);
        auto tex = std::make_shared<Texture2D>("Lift", 2, 1, eTextureFormat::RGBAHalf);
        tex->filterMode = eFilterMode::Point;
        const uint16_t one = Half::FromFloat(1.0f), zero = Half::FromFloat(0.0f);
        tex->SetRawHalfData(std::vector<uint16_t>{zero, zero, zero, zero, one, one, one, one});
        _material->SetTexture("_LiftTex", tex);
        _material->setColor(Palette::Key);
    }
    void Update() override {
        const Matrix4x4 m[2] = {Matrix4x4::TRS({-1.2f, 3.0f, 6.0f}, {}, Vector3::one() * 0.5f),
                                Matrix4x4::TRS({-0.4f, 3.0f, 6.0f}, {}, Vector3::one() * 0.5f)};
        const Vector4 index[2] = {{0, 0, 0, 0}, {1, 0, 0, 0}};
        const InstancedValues values[] = {{ShaderProperty::ToID("_LiftIndex"), index}};
        Graphics::DrawMeshInstanced(MeshBuilder::Primitive(ePrimitiveType::Box), 0, _material, m, values);
    }

private:
    std::shared_ptr<Material> _material;
};

// Probe indices.
enum eProbe {
    SkyTop,
    BoxTop,
    BoxFront,
    BoxSide,
    BoxBehindWall,
    Capsule,
    Lift0,
    Lift1,
    Lift1Unlifted,
    Sparks,
    GridA,
    GridB,
    Floor,
    ShadowCentre,
    ProbeCount
};

void BuildScene() {
    g_probes.world.assign(ProbeCount, {});
    auto* cam_go = GameObject::Create("MainCamera");
    cam_go->transform()->setPosition({0, 7, -9});
    cam_go->transform()->LookAt({0, 0, 6});
    cam_go->AddComponent<Camera>();
    cam_go->AddComponent<ProbeRecorder>();

    auto* light = GameObject::Create("Directional Light");
    light->transform()->setRotation(Quaternion::Euler({50, -30, 0}));
    light->AddComponent<Light>()->color = Palette::Sun;

    Solid("Floor", ePrimitiveType::Plane, {0, 0, 10}, {3, 1, 4}, Lit(Palette::Floor));
    Solid("RedBox", ePrimitiveType::Box, {-1.8f, 0.75f, 2}, Vector3::one() * 1.5f, Lit(Palette::Wall));
    Solid("OrangeBox", ePrimitiveType::Box, {2, 0.5f, 4}, Vector3::one(), Lit(Palette::LowWall));
    Solid("GlassWall", ePrimitiveType::Box, {-2.2f, 1, 0.8f}, {1.6f, 2, 0.1f},
          Lit(Color(Palette::Player.r, Palette::Player.g, Palette::Player.b, 0.5f),
              "HordeDash/LitTransparent"));

    auto toon = Lit(Palette::Rival2, "HordeDash/Toon");
    toon->SetFloat("_OutlineWidth", 0.006f);
    Solid("Runner", ePrimitiveType::Capsule, {0.3f, 1, 2.5f}, Vector3::one(), toon);
    GameObject* shadow = Solid("Shadow", ePrimitiveType::Quad, {0.3f, 0.02f, 2.5f}, Vector3::one() * 1.6f,
                               std::make_shared<Material>(Shader::Find("HordeDash/BlobShadow")));
    shadow->transform()->setRotation(Quaternion::Euler({90, 0, 0}));

    auto* sparks = GameObject::Create("Sparks");
    sparks->transform()->setPosition({1.8f, 3.2f, 3});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 5.0f;
    ps->main.startLifetime = 100.0f;
    ps->main.startSpeed = 0.0f;
    ps->main.startSize = 0.3f;
    ps->main.startColorMin = ps->main.startColorMax = Palette::Spark;
    ps->shape.shape = eParticleShape::Sphere;
    ps->shape.radius = 0.7f;
    ps->emission.rateOverTime = 0.0f;
    ps->emission.bursts = {{0.0f, 120}};

    // The crowd-sized draw: 1,000 renderers sharing one instanced material, coloured per instance.
    auto grid = Lit(Color::white());
    grid->enableInstancing = true;
    auto box = MeshBuilder::Primitive(ePrimitiveType::Box);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 25; ++j) {
            GameObject* go = GameObject::Create("Crowd");
            go->transform()->setPosition({-6.0f + i * 0.3f, 0.1f, 12.0f + j * 0.5f});
            go->transform()->setLocalScale({0.2f, 0.2f, 0.3f});
            go->AddComponent<MeshFilter>()->sharedMesh = box;
            auto* r = go->AddComponent<MeshRenderer>();
            r->setSharedMaterial(grid);
            MaterialPropertyBlock block;
            block.SetColor("_Color", (i + j) % 2 ? Palette::Rival3 : Palette::Grass);
            r->SetPropertyBlock(block);
        }
    GameObject::Create("Lifted")->AddComponent<LiftedBoxes>();

    auto& w = g_probes.world;
    w[SkyTop] = {0, 14, 191};  // 2 degrees above the camera's level
    w[BoxTop] = {-1.8f, 1.5f, 2};
    w[BoxFront] = {-1.2f, 0.75f, 1.25f};
    w[BoxSide] = {-1.05f, 0.75f, 2.2f};
    w[BoxBehindWall] = {-2.2f, 0.75f, 1.25f};
    w[Capsule] = {0.3f, 1, 2.5f};
    w[Lift0] = {-1.2f, 3.0f, 5.75f};
    w[Lift1] = {-0.4f, 4.0f, 5.75f};
    w[Lift1Unlifted] = {-0.4f, 3.0f, 5.75f};
    w[Sparks] = {1.8f, 3.2f, 3};
    w[GridA] = {0.0f, 0.2f, 12.0f};  // i = 20, j = 0: green
    w[GridB] = {0.3f, 0.2f, 12.0f};  // i = 21, j = 0: purple
    w[Floor] = {1.6f, 0.0f, 1.5f};
    w[ShadowCentre] = {0.3f, 0.02f, 2.05f};
}

::testing::AssertionResult Near(Rgb got, Color want, int tolerance) {
    Rgb w{static_cast<int>(want.r * 255), static_cast<int>(want.g * 255), static_cast<int>(want.b * 255)};
    if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance &&
        std::abs(got.b - w.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b
                                         << "), want about (" << w.r << "," << w.g << "," << w.b << ")";
}

}  // namespace

TEST(RenderSceneTest, DrawsTheSceneAndSavesIt) {
    const std::string png = FreshArtifactPath("render_scene.png");
    ASSERT_TRUE(RunInWindow(8, BuildScene, png));

    Screenshot img;
    ASSERT_TRUE(img.Load(png)) << png;
    ASSERT_EQ(img.width(), 540);
    ASSERT_EQ(img.height(), 960);
    const auto& s = g_probes.screen;
    ASSERT_EQ(s.size(), static_cast<size_t>(ProbeCount));

    // What was drawn: the crowd in view, the floor, four solids and the two lifted boxes.
    EXPECT_EQ(g_probes.stats.cameras, 1);
    EXPECT_EQ(g_probes.stats.instances, 1000 + 1 + 4 + 1 + 2);
    EXPECT_EQ(g_probes.stats.particles, 120);

    // Not blank: a real picture has many colours.
    std::vector<int> seen;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) {
            Rgb p = img.At(x, y);
            seen.push_back((p.r >> 3) << 10 | (p.g >> 3) << 5 | (p.b >> 3));
        }
    std::sort(seen.begin(), seen.end());
    EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 60);

    // The sky's gradient, as its material defines it for the view ray through each pixel.
    for (int y : {img.height() - 2, static_cast<int>(s[SkyTop].y)}) {
        Vector2 pixel(img.width() / 2 + 0.5f, y + 0.5f);
        float up = g_probes.rays[y == img.height() - 2 ? 0 : 1].direction.y;
        ASSERT_GT(up, 0.0f);
        Color want = Color::Lerp(Palette::SkyHorizon, Palette::SkyTop, std::pow(up, 0.4f));
        EXPECT_TRUE(Near(img.At(static_cast<int>(pixel.x), y), want, 6)) << "sky at row " << y;
    }

    // Lit flat faces: the top (facing the light) is brighter than the side turned from it; all red.
    Rgb top = img.AtPoint(s[BoxTop]), front = img.AtPoint(s[BoxFront]), side = img.AtPoint(s[BoxSide]);
    EXPECT_GT(top.r, top.b + 60);
    EXPECT_GT(front.r, front.b + 40);
    EXPECT_GT(side.r, side.b + 30);
    EXPECT_GT(top.sum(), side.sum() + 60);

    // The glass wall blends: behind it the red box shows through, tinted blue.
    Rgb behind = img.AtPoint(s[BoxBehindWall]);
    EXPECT_GT(behind.b, front.b + 40) << "the wall adds its blue";
    EXPECT_GT(behind.r, 90) << "the red box shows through";
    EXPECT_LT(behind.r, front.r - 30) << "the wall covers half of it";

    // The outline: walking right from the capsule's centre, its green gives way to a dark rim.
    Rgb body = img.AtPoint(s[Capsule]);
    EXPECT_GT(body.g, body.r + 40);
    int x = static_cast<int>(s[Capsule].x), y = static_cast<int>(s[Capsule].y);
    while (x < img.width() - 1 && img.At(x, y).g > img.At(x, y).r + 40) ++x;
    int dark = 0;
    while (x < img.width() - 1 && img.At(x, y).sum() < 200) {
        ++dark;
        ++x;
    }
    EXPECT_GE(dark, 3) << "outline pixels right of the capsule";
    EXPECT_LE(dark, 12);

    // The blob shadow darkens the floor under the runner.
    EXPECT_LT(img.AtPoint(s[ShadowCentre]).sum() + 60, img.AtPoint(s[Floor]).sum());

    // The particle burst: a cloud of spark-yellow pixels around its centre.
    int sparks = 0;
    for (int dy = -60; dy <= 60; ++dy)
        for (int dx = -60; dx <= 60; ++dx) {
            Rgb p = img.At(static_cast<int>(s[Sparks].x) + dx, static_cast<int>(s[Sparks].y) + dy);
            if (p.r > 200 && p.g > 200 && p.b < 170) ++sparks;
        }
    EXPECT_GT(sparks, 400);

    // Instanced crowd with per-instance colours.
    Rgb green = img.AtPoint(s[GridA]), purple = img.AtPoint(s[GridB]);
    EXPECT_GT(green.g, green.r + 20);
    EXPECT_GT(green.g, green.b + 40);
    EXPECT_GT(purple.b, purple.g + 40);
    EXPECT_GT(purple.r, purple.g);

    // The half-float texture read in the vertex stage lifted only the second box.
    auto cyan = [](Rgb p) { return p.b > p.r + 60 && p.g > p.r + 30; };
    EXPECT_TRUE(cyan(img.AtPoint(s[Lift0])));
    EXPECT_TRUE(cyan(img.AtPoint(s[Lift1])));
    EXPECT_FALSE(cyan(img.AtPoint(s[Lift1Unlifted])));
}
