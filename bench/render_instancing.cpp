// Frames per second of the crowd-sized instanced scene at 540 x 960: boxes sharing one material,
// each with its own colour and animation phase, moved in the vertex stage by a half-float texture
// as the baked zombie animation is. Needs a display: xvfb-run -a build/release/bench/render_instancing
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BenchWindow.h"
#include "platform/app/AppBackend.h"
#include "platform/app/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/math/Half.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

using namespace hd;

namespace {

constexpr const char* kAnimatedVertex = R"(
uniform sampler2D _OffsetTex;
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
void main() {
    ivec2 size = textureSize(_OffsetTex, 0);
    int row = int(mod((_Time.y + _AnimParams.x) * 20.0, float(size.y)));
    vec3 offset = texelFetch(_OffsetTex, ivec2(gl_VertexID % size.x, row), 0).xyz;
    v_normal = hd_WorldNormal(a_normal);
    v_color = _Color;
    v_uv = a_uv;
    gl_Position = hd_MatrixVP * (hd_ObjectToWorld * vec4(a_position + offset, 1.0));
}
)";
constexpr const char* kAnimatedFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
void main() { hd_FragColor = vec4(v_color.rgb * hd_Lighting(v_normal), 1.0); }
)";

std::shared_ptr<Material> AnimatedMaterial() {
    auto shader = std::make_shared<Shader>(
        "Bench/Animated", std::vector<ShaderPass>{{"Base", kAnimatedVertex, kAnimatedFragment, {}}},
        RenderQueue::Geometry, std::vector<std::string>{"_Color", "_AnimParams"});
    auto m = std::make_shared<Material>(shader);
    m->enableInstancing = true;
    constexpr int kColumns = 32, kRows = 64;
    auto tex = std::make_shared<Texture2D>("Offsets", kColumns, kRows, eTextureFormat::RGBAHalf);
    tex->filterMode = eFilterMode::Point;
    std::vector<uint16_t> texels;
    for (int row = 0; row < kRows; ++row)
        for (int col = 0; col < kColumns; ++col) {
            float bob = 0.1f * std::sin(row * 0.2f + col);
            for (float v : {0.0f, bob, 0.0f, 0.0f}) texels.push_back(Half::FromFloat(v));
        }
    tex->SetRawHalfData(texels);
    m->SetTexture("_OffsetTex", tex);
    return m;
}

// Boxes shrunk to fit the field (the first version of this bench), or capsules of a zombie's own
// size (0.35 radius, 1.8 tall) packed about a unit apart, as the crowd draws them.
enum class eShape { FieldBoxes, ZombieCapsules };

void BuildCrowd(int count, eShape shape) {
    auto* cam = GameObject::Create("MainCamera");
    cam->transform()->setPosition({0, 16, -10});
    cam->transform()->LookAt({0, 0, 15});
    cam->AddComponent<Camera>();
    auto* light = GameObject::Create("Directional Light");
    light->transform()->setRotation(Quaternion::Euler({50, -30, 0}));
    light->AddComponent<Light>()->color = Palette::Sun;

    auto floor = std::make_shared<Material>(Shader::Find("HordeDash/Lit"));
    floor->setColor(Palette::Floor);
    auto* ground = GameObject::Create("Floor");
    ground->transform()->setPosition({0, 0, 15});
    ground->transform()->setLocalScale({3, 1, 4});
    ground->AddComponent<MeshFilter>()->sharedMesh = MeshBuilder::Primitive(ePrimitiveType::Plane);
    ground->AddComponent<MeshRenderer>()->setSharedMaterial(floor);

    auto material = AnimatedMaterial();
    const bool capsules = shape == eShape::ZombieCapsules;
    auto mesh = MeshBuilder::Primitive(capsules ? ePrimitiveType::Capsule : ePrimitiveType::Box);
    // A field twice as deep as wide: 12 x 24 for the boxes, all of it in view of the portrait
    // camera; the capsules keep their size and fill as much as they need.
    const int columns = static_cast<int>(std::ceil(std::sqrt(count / 2.0f)));
    const float spacing = capsules ? 1.0f : 12.0f / columns;
    const int colour = ShaderProperty::ToID("_Color"), anim = ShaderProperty::ToID("_AnimParams");
    for (int i = 0; i < count; ++i) {
        auto* go = GameObject::Create("Zombie");
        const float x = -0.5f * spacing * static_cast<float>(columns - 1) + (i % columns) * spacing;
        if (capsules) {
            // The unit capsule is 1 across and 2 tall.
            go->transform()->setPosition({x, 0.9f, 3.0f + (i / columns) * spacing});
            go->transform()->setLocalScale({0.7f, 0.9f, 0.7f});
        } else {
            go->transform()->setPosition(
                {-6.0f + (i % columns) * spacing, 0.4f, 3.0f + (i / columns) * spacing});
            go->transform()->setLocalScale({0.6f * spacing, 0.8f, 0.6f * spacing});
        }
        go->AddComponent<MeshFilter>()->sharedMesh = mesh;
        auto* r = go->AddComponent<MeshRenderer>();
        r->setSharedMaterial(material);
        MaterialPropertyBlock block;
        block.SetColor(colour, i % 3 ? Palette::Zombie : Palette::ZombieShirt);
        block.SetVector(anim, {i * 0.37f, 0, 1, 1});
        r->SetPropertyBlock(block);
    }
}

void BM_InstancedCrowdFrame(benchmark::State& state) {
    BenchWindow& d = OpenBenchWindow();
    if (!d.renderer) {
        state.SkipWithError(("no display or OpenGL (" + d.error + "); run under xvfb-run -a").c_str());
        return;
    }
    AppBackend* window = d.window.get();
    RenderSystem* renderer = d.renderer.get();
    {
        Engine engine;
        engine.AddSystem(renderer);
        BuildCrowd(static_cast<int>(state.range(0)), static_cast<eShape>(state.range(1)));
        engine.StepFrame();  // shaders compile and meshes upload outside the timing
        window->Present();
        for (auto _ : state) {
            engine.StepFrame();
            window->Present();
        }
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draws"] = renderer->stats().drawCalls;
        state.counters["instances"] = renderer->stats().instances;
        state.SetLabel(state.range(1) ? "zombie-sized capsules" : "boxes fitted to the field");
    }
}
BENCHMARK(BM_InstancedCrowdFrame)
    ->ArgsProduct({{500, 5000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same frame with the null back end: what planning costs a headless run.
void BM_InstancedCrowdPlanHeadless(benchmark::State& state) {
    CloseBenchWindow();  // one renderer at a time
    auto renderer = RenderSystem::CreateNull();
    Engine engine;
    engine.AddSystem(renderer.get());
    BuildCrowd(static_cast<int>(state.range(0)), eShape::ZombieCapsules);
    for (auto _ : state) engine.StepFrame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InstancedCrowdPlanHeadless)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseBenchWindow();
    return 0;
}
