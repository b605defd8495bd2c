/*
 * Simulates a flock around a moving target and draws it with one shared bird mesh and shader.
 * Start creates the flock, the material and the per-bird arrays; Update then steps the flock,
 * turns each bird's position and rotation into a matrix, and submits the matrices with the flap
 * values. The two arrays are paired by index, so a bird keeps its own wing beat from frame to
 * frame. The wings move only in the vertex stage, so the mesh itself never changes.
 */
#include "crowd/effect/FlyingBirds.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Graphics.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Palette.h"
#include "platform/render/Shader.h"

using hd::Vector3;

namespace {

// The side factor mirrors the turn: when the sine is 1 the right wing (+1) turns by +0.75 radians
// and the left (-1) by -0.75, which lifts both tips, since their x has opposite signs too. The
// normals get the same turn so that the lighting follows the wing.
constexpr const char* kBirdVertex = R"(
out vec3 v_normal;
out vec4 v_color;
void main() {
    vec3 p = a_position;
    vec3 n = a_normal;
    float side = a_uv.x;
    if (side != 0.0) {
        // Both wings turn up and down together about the body's long axis.
        float angle = sin(_Time.y * _Flap.y + _Flap.x) * 0.75 * side;
        float c = cos(angle), s = sin(angle);
        p.xy = vec2(c * p.x - s * p.y, s * p.x + c * p.y);
        n.xy = vec2(c * n.x - s * n.y, s * n.x + c * n.y);
    }
    v_normal = hd_WorldNormal(n);
    v_color = a_color * _Color;
    gl_Position = hd_MatrixVP * (hd_ObjectToWorld * vec4(p, 1.0));
}
)";

constexpr const char* kBirdFragment = R"(
in vec3 v_normal;
in vec4 v_color;
void main() { hd_FragColor = vec4(v_color.rgb * hd_Lighting(normalize(v_normal)), 1.0); }
)";

// One wing on the side `side` (-1 left, +1 right), flat, with a dark tip.
void AddWing(hd::MeshBuilder& b, float side) {
    // Mirroring x by side also reverses the vertex order of one wing against the other. The shader
    // draws both sides of a face, so neither wing is culled.
    const Vector3 root_front(0.08f * side, 0.02f, 0.12f), root_back(0.08f * side, 0.02f, -0.14f);
    const Vector3 mid_front(0.32f * side, 0.02f, 0.06f), mid_back(0.3f * side, 0.02f, -0.16f);
    const Vector3 tip(0.55f * side, 0.02f, -0.12f);
    // The vertex stage reads only the x of these. It must be nonzero at each wing vertex, or that
    // corner would stay still while the rest of the wing turns.
    const hd::Vector2 root_uv(side, 0.0f), uv(side, 1.0f);
    b.SetColor(hd::Color::white());
    b.AddFace(root_front, mid_front, mid_back, Vector3::up(), root_uv, uv, uv);
    b.AddFace(root_front, mid_back, root_back, Vector3::up(), root_uv, uv, root_uv);
    b.SetColor(hd::Palette::Outline);
    b.AddFace(mid_front, tip, mid_back, Vector3::up(), uv, uv, uv);
}

}  // namespace

std::shared_ptr<hd::Mesh> FlyingBirds::BirdMesh() {
    // Built on the first call and shared by all flocks from then on.
    static std::shared_ptr<hd::Mesh> mesh = [] {
        hd::MeshBuilder b;
        b.SetColor(hd::Color::white());
        b.AddBox({0, 0, 0}, {0.16f, 0.14f, 0.42f});
        b.AddBox({0, 0.05f, 0.25f}, {0.12f, 0.12f, 0.12f});
        b.SetColor(hd::Palette::LowWall);
        b.AddBox({0, 0.04f, 0.34f}, {0.04f, 0.04f, 0.08f});
        b.SetColor(hd::Palette::FloorStripe);
        b.AddFace({-0.08f, 0, -0.2f}, {0.08f, 0, -0.2f}, {0, 0, -0.36f}, Vector3::up());
        AddWing(b, -1.0f);
        AddWing(b, 1.0f);
        return b.Build("Bird");
    }();
    return mesh;
}

std::shared_ptr<hd::Shader> FlyingBirds::BirdShader() {
    static std::shared_ptr<hd::Shader> shader = [] {
        // Wings and tail are single flat faces, so culling is off to keep them visible from above
        // and below.
        hd::RenderState two_sided{hd::eBlendMode::Opaque, hd::eCullMode::Off, true, true};
        hd::PropertySheet defaults;
        defaults.SetColor(hd::ShaderProperty::ToID("_Color"), hd::Color::white());
        // Phase 0 and rate 12, the middle of the 10 to 14 that Start draws for each bird.
        defaults.SetVector(hd::ShaderProperty::ToID("_Flap"), {0, 12, 0, 0});
        return std::make_shared<hd::Shader>(
            "HordeDash/Bird", std::vector<hd::ShaderPass>{{"Base", kBirdVertex, kBirdFragment, two_sided}},
            hd::RenderQueue::Geometry, std::vector<std::string>{"_Color", "_Flap"}, defaults);
    }();
    return shader;
}

// This can move the source as well as read it. The flock's own transform is exempt from the drift
// check, because its local position is simply where it was placed and may exceed kMaxDrift.
Vector3 FlyingBirds::TargetPosition() {
    hd::Transform* source = targetSource ? targetSource.get() : transform();
    // The source may be animated; one that wanders off is brought home.
    if (source != transform() && source->localPosition().magnitude() > kMaxDrift) {
        source->setLocalPosition(Vector3::zero());
        source->setLocalRotation(hd::Quaternion::identity());
    }
    return source->position();
}

// The settings, numBirds and seed are read here once, so changing them later does not affect a
// running flock. birdScale and targetSource are read again each frame.
void FlyingBirds::Start() {
    BirdFlock::Settings s;
    s.maxSpeed = maxSpeed;
    s.targetSize = targetSize;
    s.baseSpeed = baseSpeed;
    s.speedRange = speedRange;
    s.bounds = bounds;
    _run.flock.Init(static_cast<int>(numBirds), seed, TargetPosition(), s);
    _run.material = std::make_shared<hd::Material>(BirdShader(), "Bird");
    // Update writes one matrix per bird by index without growing the array, so it must have its
    // full size here.
    _run.matrices.resize(numBirds);
    _run.flaps.resize(numBirds);
    // Each bird beats its wings at its own rate and phase, so the flock never flaps in step.
    hd::RandomStream random(seed ^ 0x9E3779B9u);
    // x is the phase over one full turn, y the rate; the shader ignores z and w.
    for (hd::Vector4& f : _run.flaps) f = {random.Range(0.0f, 6.283f), random.Range(10.0f, 14.0f), 0, 0};
}

void FlyingBirds::Update() {
    _run.flock.Step(hd::Time::deltaTime(), TargetPosition());
    const auto birds = _run.flock.birds();
    const Vector3 scale = Vector3::one() * birdScale;
    for (size_t i = 0; i < birds.size(); ++i) _run.matrices[i] = hd::Matrix4x4::TRS(birds[i].pos, birds[i].rot, scale);
    const hd::InstancedValues flaps[] = {{hd::ShaderProperty::ToID("_Flap"), _run.flaps}};
    hd::Graphics::DrawMeshInstanced(BirdMesh(), 0, _run.material, _run.matrices, flaps, gameObject()->layer());
}
