/*
 * Moves a flock by steering each bird with its neighbours, towards a place on a slowly turning
 * ring around the target, and back into a box when it strays. Init draws the lasting traits and
 * the starting state from a seed; Step reads _current, writes _next in parallel jobs and then
 * swaps the two. Each bird is compared with every other, so the work of a step grows with the
 * square of the count.
 */
#include "crowd/effect/BirdFlock.h"

#include <cmath>

#include "platform/core/Random.h"
#include "platform/math/Mathf.h"

using hd::Vector3;

namespace {

// Neighbours within this distance steer a bird; those within the near one push it away.
constexpr float kSeeRadius = 4.0f;
constexpr float kNearRadius = 1.2f;
constexpr float kCohesion = 0.6f;
constexpr float kAlignment = 1.2f;
constexpr float kSeparation = 6.0f;
constexpr float kSeek = 1.4f;
constexpr float kBoundsPull = 8.0f;
// Radians a second the places on the ring turn about the target.
constexpr float kCircleRate = 0.35f;

}  // namespace

// What one step's jobs read; the loop body carries only a pointer to it.
struct BirdFlock::StepJob {
    // prev and next must be different buffers: a job reads any entry of prev while others are
    // writing theirs to next.
    const Bird* prev;
    Bird* next;
    const Trait* traits;
    int count;
    float dt;
    float time;
    Vector3 target;
    Settings settings;
};

void BirdFlock::Init(int count, uint32_t seed, Vector3 target, const Settings& settings) {
    _settings = settings;
    _current.Allocate(count);
    _next.Allocate(count);
    _traits.Allocate(count);
    _time = 0.0f;
    hd::RandomStream random(seed);
    for (int i = 0; i < count; ++i) {
        Trait& t = _traits[i];
        // With the default settings this is 1 to 2, which times kCruiseSpeed makes a cruise of 4
        // to 8 units a second.
        t.speed = settings.baseSpeed + random.Range(-settings.speedRange, settings.speedRange);
        t.angle = random.Range(0.0f, 2.0f * hd::Mathf::PI);
        t.radius = settings.targetSize * random.Range(0.6f, 1.0f);
        t.height = random.Range(-0.25f, 0.25f) * settings.targetSize;
        Bird& b = _current[i];
        b.pos = target + random.insideUnitSphere() * settings.targetSize;
        // The ring's tangent at this angle, pointing the way the bird's place will travel as Step
        // lets the angle grow.
        const Vector3 tangent(-std::sin(t.angle), 0.0f, std::cos(t.angle));
        b.vel = tangent * (t.speed * kCruiseSpeed);
        b.rot = hd::Quaternion::LookRotation(b.vel);
    }
}

void BirdFlock::Step(float dt, Vector3 target, hd::JobSystem& jobs) {
    if (dt <= 0.0f || count() == 0) return;
    _time += dt;
    const StepJob job{_current.data(), _next.data(), _traits.data(), count(), dt, _time, target, _settings};
    // The job sits on this stack frame, so the pointer is valid only because Complete is called
    // before Step returns.
    const StepJob* j = &job;
    jobs.Schedule(count(), kBatch, [j](int i) {
        const Bird* prev = j->prev;
        const Trait& trait = j->traits[i];
        const Bird& self = prev[i];
        Vector3 centre, heading, away;
        int seen = 0;
        for (int k = 0; k < j->count; ++k) {
            if (k == i) continue;
            const Vector3 d = prev[k].pos - self.pos;
            const float sq = d.sqrMagnitude();
            if (sq >= kSeeRadius * kSeeRadius) continue;
            centre += prev[k].pos;
            heading += prev[k].vel;
            ++seen;
            // The push grows from about 0.95 at a distance of 1 to about 2.2 at 0.2. The 0.05
            // keeps the division finite for two birds at the same spot, which then get no push
            // from each other.
            if (sq < kNearRadius * kNearRadius) away -= d / (sq + 0.05f);
        }
        Vector3 steer = away * kSeparation;
        if (seen > 0) {
            const float inv = 1.0f / static_cast<float>(seen);
            steer += (centre * inv - self.pos) * kCohesion + (heading * inv - self.vel) * kAlignment;
        }
        const float angle = trait.angle + j->time * kCircleRate;
        const Vector3 place =
            j->target + Vector3(std::cos(angle) * trait.radius, trait.height, std::sin(angle) * trait.radius);
        steer += (place - self.pos) * kSeek;
        const hd::Bounds& box = j->settings.bounds;
        const Vector3 lo = box.min(), hi = box.max();
        const Vector3 p = self.pos;
        // Zero on each axis inside the box, else the way back to the face that was crossed: 3
        // beyond the upper x face gives -3, and a pull of -24 after kBoundsPull.
        steer += Vector3(p.x < lo.x ? lo.x - p.x : p.x > hi.x ? hi.x - p.x : 0.0f,
                         p.y < lo.y ? lo.y - p.y : p.y > hi.y ? hi.y - p.y : 0.0f,
                         p.z < lo.z ? lo.z - p.z : p.z > hi.z ? hi.z - p.z : 0.0f) *
                 kBoundsPull;

        Vector3 vel = self.vel + steer * j->dt;
        // Each bird settles to its own cruise speed; none passes the flock's limit.
        const float cruise = std::max(trait.speed, 0.1f) * kCruiseSpeed;
        const float speed = vel.magnitude();
        // Closes a share of dt * 2 of the gap to the cruise speed, 4% at dt 0.02 and all of it
        // from half a second on. A bird almost at rest is left out, as it has no direction to
        // scale.
        if (speed > 1e-4f) vel = vel * (hd::Mathf::Lerp(speed, cruise, hd::Mathf::Clamp01(j->dt * 2.0f)) / speed);
        vel = Vector3::ClampMagnitude(vel, j->settings.maxSpeed);
        Bird& out = j->next[i];
        out.vel = vel;
        out.pos = self.pos + vel * j->dt;
        // Without a usable direction the old rotation is kept.
        out.rot = speed > 1e-4f ? hd::Quaternion::LookRotation(vel) : self.rot;
    }).Complete();
    // Swapped only after Complete, when no job uses either buffer any more; the old snapshot
    // becomes the next step's output.
    std::swap(_current, _next);
}
