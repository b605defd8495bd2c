#pragma once
#include <cstdint>
#include <span>

#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/render/Bounds.h"

/// The decorative flock's simulation: boids that keep apart, fly with and towards their
/// neighbours and circle a moving target, in flat buffers stepped on the worker pool. Each bird's
/// next state is computed from the previous snapshot only, so a step gives the same bits on any
/// number of workers. Create and step on the main thread; the jobs touch only the buffers.
class BirdFlock {
public:
    /// One bird; 40 bytes, as the drawing reads it.
    struct Bird {
        hd::Vector3 pos;
        hd::Vector3 vel;
        hd::Quaternion rot;
    };
    static_assert(sizeof(Bird) == 40);

    struct Settings {
        float maxSpeed = 50.0f;
        /// Radius of the ring of places the birds circle around the target.
        float targetSize = 10.0f;
        /// Cruise speed factor of a bird: baseSpeed ± speedRange, times kCruiseSpeed.
        float baseSpeed = 1.5f;
        float speedRange = 0.5f;
        /// Birds that leave it turn back in.
        hd::Bounds bounds{hd::Vector3{0, 0, 0}, hd::Vector3{100, 100, 100}};
    };
    static constexpr float kCruiseSpeed = 4.0f;
    /// Birds a worker takes at a time.
    static constexpr int kBatch = 16;

    /// `count` birds scattered around `target`, drawn from `seed`.
    void Init(int count, uint32_t seed, hd::Vector3 target, const Settings& settings);
    /// Advances every bird by dt seconds towards `target` (nothing for dt <= 0).
    void Step(float dt, hd::Vector3 target, hd::JobSystem& jobs = hd::JobSystem::Default());

    int count() const { return _current.Length(); }
    std::span<const Bird> birds() const { return _current.span(); }
    const Settings& settings() const { return _settings; }

private:
    // What a bird keeps for its life: its cruise speed, its place on the ring and its height.
    struct Trait {
        float speed;
        float angle;
        float radius;
        float height;
    };

    struct StepJob;

    Settings _settings;
    hd::NativeArray<Bird> _current, _next;
    hd::NativeArray<Trait> _traits;
    float _time = 0.0f;
};
