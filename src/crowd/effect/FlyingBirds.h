#pragma once
#include <memory>
#include <vector>

#include "crowd/effect/BirdFlock.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

/// A decorative flock of birds circling `targetSource` (its own object when none is set): the
/// simulation steps each frame on the worker pool and the birds draw in one instanced call, their
/// wings flapping in the vertex stage. No game logic reads it.
class FlyingBirds final : public hd::ComponentT<FlyingBirds> {
public:
    static constexpr unsigned kDefaultBirds = 96;
    unsigned numBirds = kDefaultBirds;
    float maxSpeed = 50.0f;
    float targetSize = 10.0f;
    float baseSpeed = 1.5f;
    float speedRange = 0.5f;
    /// World size of one bird.
    float birdScale = 1.0f;
    hd::Ref<hd::Transform> targetSource;
    hd::Bounds bounds{hd::Vector3{0, 0, 0}, hd::Vector3{100, 100, 100}};
    uint32_t seed = 1;
    /// A target source drifting farther than this from its parent's origin is put back.
    static constexpr float kMaxDrift = 3.0f;

    /// The low-poly bird: body, head, beak, tail and two wings (uv.x marks a wing's side).
    static std::shared_ptr<hd::Mesh> BirdMesh();
    /// "HordeDash/Bird": lit flat colour, wings rotated by the instanced "_Flap" (phase, rate).
    static std::shared_ptr<hd::Shader> BirdShader();

    const BirdFlock& flock() const { return _run.flock; }

    void Start() override;
    void Update() override;

private:
    hd::Vector3 TargetPosition();

    // Made at Start; a copy of the component (a clone of a template) starts without it.
    struct Running {
        BirdFlock flock;
        std::shared_ptr<hd::Material> material;
        std::vector<hd::Matrix4x4> matrices;
        std::vector<hd::Vector4> flaps;
        Running() = default;
        Running(const Running&) {}
        Running& operator=(const Running&) { return *this; }
    };
    Running _run;
};
