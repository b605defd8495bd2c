#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/math/Color.h"
#include "platform/render/ActiveList.h"
#include "platform/render/Gradient.h"
#include "platform/render/Material.h"

namespace hd {

/// A value drawn uniformly from [min, max] for each particle.
struct ParticleRange {
    float min = 0.0f, max = 0.0f;
    ParticleRange() = default;
    ParticleRange(float v) : min(v), max(v) {}
    ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

enum class eParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class eParticleSpace { Local, World };
enum class eParticleStop { StopEmitting, StopEmittingAndClear };

/// A CPU particle emitter drawn as camera-facing billboards. It simulates on the game clock
/// (scaled time) once per frame after LateUpdate, in a window or headless alike, and draws with
/// the transparent objects. Play, Stop, Clear and IsAlive act on the child systems too unless asked not to.
class ParticleSystem final : public ComponentT<ParticleSystem> {
public:
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float age = 0.0f, lifetime = 1.0f;
        float startSize = 1.0f, size = 1.0f;
        Color startColor, color;
    };
    struct Burst {
        float time = 0.0f;
        int count = 10;
    };
    struct MainModule {
        /// Seconds of one emission cycle.
        float duration = 1.0f;
        bool loop = true;
        /// Plays by itself before its first frame, unless played or stopped before.
        bool playOnAwake = true;
        ParticleRange startLifetime{1.0f};
        ParticleRange startSpeed{2.0f};
        ParticleRange startSize{0.2f};
        /// Each particle starts at a colour between these two.
        Color startColorMin = Color::white(), startColorMax = Color::white();
        /// Multiplies a downward 9.81.
        float gravityModifier = 0.0f;
        eParticleSpace simulationSpace = eParticleSpace::Local;
        int maxParticles = 500;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;
        /// In increasing time within the cycle.
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        eParticleShape shape = eParticleShape::Cone;
        float radius = 0.1f;
        /// Cone half-angle, degrees; particles leave along the object's +z.
        float angle = 25.0f;
        Vector3 boxSize = Vector3::one();
    };
    struct VelocityOverLifetimeModule {
        bool enabled = false;
        /// Added to each particle's own velocity, units per second, in the simulation space.
        Vector3 velocity;
    };
    struct SizeOverLifetimeModule {
        bool enabled = false;
        /// Size multiplier from birth to death, linearly.
        float start = 1.0f, end = 0.0f;
    };
    struct ColorOverLifetimeModule {
        bool enabled = false;
        /// Multiplies the start colour over the particle's life.
        Gradient color;
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    VelocityOverLifetimeModule velocityOverLifetime;
    SizeOverLifetimeModule sizeOverLifetime;
    ColorOverLifetimeModule colorOverLifetime;
    /// Null draws with the built-in "HordeDash/Particle" material.
    std::shared_ptr<Material> material;
    /// Seeds the system's own random stream at each Play, so effects repeat exactly.
    uint32_t randomSeed = 1;

    void Play(bool with_children = true);
    void Stop(bool with_children = true, eParticleStop behaviour = eParticleStop::StopEmitting);
    /// Removes the live particles (emission goes on if playing).
    void Clear(bool with_children = true);
    /// Emitting or still holding live particles.
    bool IsAlive(bool with_children = true) const;
    /// Spawns `count` particles at once, playing or not.
    void Emit(int count);
    /// Advances by `dt` seconds.
    void Simulate(float dt);

    /// Emitting: played and neither stopped nor past the end of a single cycle.
    bool isPlaying() const { return _emitting; }
    bool isEmitting() const { return _emitting && emission.enabled; }
    int particleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& particles() const { return _particles; }
    /// Seconds into the current cycle.
    float time() const { return _time; }

    void Start() override;
    void OnEnable() override { _active.Join(this); }
    void OnDisable() override { _active.Leave(); }

    /// Systems on active objects, in the order they were enabled.
    static const std::vector<ParticleSystem*>& active();
    /// One frame of every active system.
    static void SimulateAll(float dt);

private:
    void ForEach(bool with_children, void (ParticleSystem::*fn)());
    void PlaySelf();
    void StopSelf() { _emitting = false; }
    void StopAndClearSelf() {
        _emitting = false;
        _particles.clear();
    }
    void ClearSelf() { _particles.clear(); }
    void SpawnOne();

    std::vector<Particle> _particles;
    RandomStream _random;
    float _time = 0.0f;
    float _emit_carry = 0.0f;
    size_t _next_burst = 0;
    bool _emitting = false;
    ActiveList<ParticleSystem>::Entry _active;
    bool _commanded = false;  // played, stopped or cleared by code
};

}  // namespace hd
