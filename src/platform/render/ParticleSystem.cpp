/*
 * Spawns particles on a repeating timeline and moves, fades and removes them. Play, Stop and Clear
 * go through ForEach, which applies the matching Self method to this system or to those found in
 * its hierarchy. SimulateAll drives each enabled system: Simulate first emits the bursts and rate
 * due in the step, then advances all particles, the new ones included. Random draws come from one
 * stream reseeded at each fresh Play, so the order of draws affects the result.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace hd {
namespace {
// A fixed value uses up no random number, so giving a range some width shifts the later draws.
float Draw(RandomStream& r, ParticleRange range) {
    return range.min == range.max ? range.min : r.Range(range.min, range.max);
}
}  // namespace

void ParticleSystem::ForEach(bool with_children, void (ParticleSystem::*fn)()) {
    // Recorded even for Stop and Clear, so that Start does not begin playback over a command given
    // before it.
    _commanded = true;
    if (!with_children) {
        (this->*fn)();
        return;
    }
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all) {
        p->_commanded = true;
        (p->*fn)();
    }
}

void ParticleSystem::Play(bool with_children) {
    ForEach(with_children, &ParticleSystem::PlaySelf);
}

void ParticleSystem::PlaySelf() {
    // Playing while already emitting changes nothing. A fresh start rewinds the timeline but
    // leaves living particles in place.
    if (_emitting) return;
    _random.InitState(randomSeed);
    _emitting = true;
    _time = 0.0f;
    _emit_carry = 0.0f;
    _next_burst = 0;
}

void ParticleSystem::Stop(bool with_children, eParticleStop behaviour) {
    ForEach(with_children, behaviour == eParticleStop::StopEmitting ? &ParticleSystem::StopSelf
                                                                    : &ParticleSystem::StopAndClearSelf);
}

void ParticleSystem::Clear(bool with_children) {
    ForEach(with_children, &ParticleSystem::ClearSelf);
}

bool ParticleSystem::IsAlive(bool with_children) const {
    if (_emitting || !_particles.empty()) return true;
    if (!with_children) return false;
    std::vector<ParticleSystem*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
        if (p != this && p->IsAlive(false)) return true;
    return false;
}

// Works whether or not the system is playing.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) SpawnOne();
}

void ParticleSystem::SpawnOne() {
    // At the limit a spawn is dropped, not postponed, and draws no random numbers.
    if (static_cast<int>(_particles.size()) >= main.maxParticles) return;
    Vector3 pos, dir = Vector3::forward();
    switch (shape.shape) {
        case eParticleShape::Point:
            break;
        case eParticleShape::Sphere:
            dir = _random.onUnitSphere();
            // The cube root spreads points evenly through the volume: a draw of 0.125 gives half
            // the radius, and that inner ball holds an eighth of the volume.
            pos = dir * (shape.radius * std::cbrt(_random.value()));
            break;
        case eParticleShape::Hemisphere:
            dir = _random.onUnitSphere();
            if (dir.y < 0.0f) dir.y = -dir.y;
            pos = dir * (shape.radius * std::cbrt(_random.value()));
            break;
        case eParticleShape::Cone: {
            Vector2 disc = _random.insideUnitCircle();
            pos = Vector3(disc.x, disc.y, 0.0f) * shape.radius;
            // The same disc point sets both the start and the lean: the centre goes straight
            // ahead, the rim leans by the full angle. The clamp stays clear of 90 degrees, where
            // the tangent blows up.
            float spread = std::tan(Mathf::Clamp(shape.angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            dir = Vector3(disc.x * spread, disc.y * spread, 1.0f).normalized();
            break;
        }
        case eParticleShape::Box:
            pos = Vector3::Scale(
                Vector3(_random.Range(-0.5f, 0.5f), _random.Range(-0.5f, 0.5f), _random.Range(-0.5f, 0.5f)),
                shape.boxSize);
            break;
    }
    Particle p;
    // The minimum keeps age / lifetime from dividing by zero.
    p.lifetime = std::max(Draw(_random, main.startLifetime), 1e-4f);
    p.startSize = p.size = Draw(_random, main.startSize);
    p.startColor = p.color = Color::Lerp(main.startColorMin, main.startColorMax, _random.value());
    float speed = Draw(_random, main.startSpeed);
    p.position = pos;
    p.velocity = dir * speed;
    // World particles are placed once, at spawn, and do not follow the object afterwards.
    if (main.simulationSpace == eParticleSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(p.velocity);
    }
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.0f) return;
    if (_emitting) {
        // Walk the cycles this step covers: bursts due in each, then the rate's share of it.
        float t0 = _time, t1 = _time + dt;
        while (true) {
            const float cycle_end = main.duration;
            const float seg_end = cycle_end > 0.0f ? std::min(t1, cycle_end) : t1;
            // Bursts must be sorted by time, since the scan stops at the first one not yet due.
            // Those passed while emission is off are skipped, not saved up.
            while (_next_burst < emission.bursts.size() && emission.bursts[_next_burst].time <= seg_end) {
                if (emission.enabled) Emit(emission.bursts[_next_burst].count);
                ++_next_burst;
            }
            if (emission.enabled && emission.rateOverTime > 0.0f) {
                // The fraction carries over: at 10 per second and steps of 0.03 s it grows by 0.3,
                // so the fourth step reaches 1.2, emits one and keeps 0.2.
                _emit_carry += (seg_end - t0) * emission.rateOverTime;
                int n = static_cast<int>(_emit_carry);
                _emit_carry -= static_cast<float>(n);
                Emit(n);
            }
            // A duration of zero or less never ends, and its bursts fire once.
            if (cycle_end <= 0.0f || t1 < cycle_end) {
                _time = t1;
                break;
            }
            if (!main.loop) {
                _time = cycle_end;
                _emitting = false;
                break;
            }
            t0 = 0.0f;
            t1 -= cycle_end;
            _next_burst = 0;
        }
    }
    const Vector3 gravity = Vector3(0.0f, -9.81f * main.gravityModifier, 0.0f);
    for (Particle& p : _particles) {
        p.age += dt;
        p.velocity += gravity * dt;
        // This extra velocity moves the particle but is not stored, so unlike gravity it does not
        // build up.
        Vector3 v =
            p.velocity + (velocityOverLifetime.enabled ? velocityOverLifetime.velocity : Vector3::zero());
        p.position += v * dt;
        float t = Mathf::Clamp01(p.age / p.lifetime);
        // Size and colour are worked out from the start values each step, so the factors do not
        // compound.
        p.size =
            p.startSize *
            (sizeOverLifetime.enabled ? Mathf::Lerp(sizeOverLifetime.start, sizeOverLifetime.end, t) : 1.0f);
        p.color =
            colorOverLifetime.enabled ? p.startColor * colorOverLifetime.color.Evaluate(t) : p.startColor;
    }
    std::erase_if(_particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

// At Start rather than Awake, so the code that adds a system can still configure it.
void ParticleSystem::Start() {
    if (main.playOnAwake && !_commanded) PlaySelf();
}

const std::vector<ParticleSystem*>& ParticleSystem::active() {
    return ActiveList<ParticleSystem>::items();
}

void ParticleSystem::SimulateAll(float dt) {
    // A system may be disabled by what another one triggers; iterate a copy.
    std::vector<ParticleSystem*> systems = active();
    // Checked at each turn, as an earlier system in the loop may have disabled this one.
    for (ParticleSystem* p : systems)
        if (p->enabled()) p->Simulate(dt);
}

}  // namespace hd
