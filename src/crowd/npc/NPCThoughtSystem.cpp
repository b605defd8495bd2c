/*
 * Turns a snapshot of the race into one running direction per opponent. On a physics step the
 * gimmick list is cleared, the source fills the snapshot, probes are cast and scored, and the
 * source takes the thoughts back. Casting has to come before scoring, because scoring reads the
 * hits and also takes the candidate headings from the stored straight probes. The two jobs hold
 * raw pointers into the buffers, so these are set on allocation and cleared on release. Scheduled
 * work is completed before the code that reads its results runs.
 */
#include "crowd/npc/NPCThoughtSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "level/settings/GameConstant.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

using hd::Vector3;

namespace {

// Sine and cosine of 45°. Scaling a level unit vector and the downward part by the same factor
// keeps the ground probe at unit length: 0.5 + 0.5 = 1.
constexpr float kHalfRoot2 = 0.70710678f;
// A probe that meets nothing keeps this slot as it was reset.
constexpr float kEmptyHitDistance = 50.0f;
// Obstacle terms divide by the hit distance; a probe starting on a surface reports 0.
constexpr float kMinHitDistance = 1e-3f;

constexpr int kMap = static_cast<int>(GameConstant::eLayer::Map);
constexpr int kWall = static_cast<int>(GameConstant::eLayer::Wall);
constexpr int kSubCharacter = static_cast<int>(GameConstant::eLayer::SubCharacter);

struct Turn {
    float cos, sin;
};

// Candidate i turns the facing by 10·i degrees about world up (+z toward +x first).
const std::array<Turn, NPCThoughtSystem::RAY_MAX>& CandidateTurns() {
    // Built once, on the first call, so later steps only look the sines and cosines up.
    static const std::array<Turn, NPCThoughtSystem::RAY_MAX> turns = [] {
        std::array<Turn, NPCThoughtSystem::RAY_MAX> t{};
        for (int i = 0; i < NPCThoughtSystem::RAY_MAX; ++i) {
            const float theta = static_cast<float>(10 * i) * hd::Mathf::Deg2Rad;
            t[static_cast<size_t>(i)] = {std::cos(theta), std::sin(theta)};
        }
        return t;
    }();
    return turns;
}

hd::RaycastCommand Probe(Vector3 origin, Vector3 direction) {
    hd::RaycastCommand probe;
    probe.from = origin;
    probe.direction = direction;
    probe.distance = NPCThoughtSystem::kProbeDistance;
    probe.layerMask = hd::Physics::kDefaultRaycastLayers;
    // Triggers (pickups, the goal, pass-through areas) are neither ground nor obstacles.
    probe.triggers = hd::QueryTriggerInteraction::Ignore;
    return probe;
}

hd::RaycastHit EmptyHit() {
    hd::RaycastHit hit;
    hit.distance = kEmptyHitDistance;
    return hit;
}

}  // namespace

void NPCThoughtSystem::Initialize(NPCThoughtSource* source) {
    _source = source;
    _opponent_count = source ? std::max(0, source->ThoughtOpponentCount()) : 0;
    _gimmick_capacity = std::max(0, GameConstant::settings().GimmickMax);
    _initialized = true;
    // Buffers from an earlier call may be sized for other counts, so they go before new ones are
    // made. If the component is disabled now, OnEnable allocates later from the counts stored
    // above.
    Release();
    if (isActiveAndEnabled()) Allocate();
}

void NPCThoughtSystem::OnEnable() {
    // Before Initialize the counts are unknown, so nothing is allocated here. Initialize then does
    // it itself if the component is already enabled.
    if (_initialized && !buffersAllocated()) Allocate();
}

void NPCThoughtSystem::OnDisable() {
    Release();
}

void NPCThoughtSystem::Allocate() {
    _snapshot.Allocate(_opponent_count, _gimmick_capacity);
    _probes.Allocate(_opponent_count * kProbesPerOpponent);
    _probe_hits.Allocate(_opponent_count * kProbesPerOpponent);
    _situations.Allocate(_opponent_count);
    _scores.Allocate(_opponent_count * RAY_MAX);
    // The pointers hold until Release, as the arrays are not resized in between. Both initialisers
    // go by position and must follow the field order of the job structs. The 0 and 0.0f of the
    // gimmick job are filled in by Score before it schedules the job.
    _npc_job = {_situations.data(), _probes.data(), _probe_hits.data(), _scores.data()};
    _gimmick_job = {_snapshot.gimmicks(), 0, _snapshot.opponents(), 0.0f, _snapshot.thoughts()};
}

void NPCThoughtSystem::Release() {
    _snapshot.Dispose();
    _probes.Dispose();
    _probe_hits.Dispose();
    _situations.Dispose();
    _scores.Dispose();
    // Emptied together with the buffers, so that neither job keeps a pointer into released memory.
    _npc_job = {};
    _gimmick_job = {};
}

void NPCThoughtSystem::FixedUpdate() {
    if (!_enable || !buffersAllocated()) return;
    NPCThoughtSource* source = _source.get();
    if (!source) {
        hd::Log::Warning("npc", "thought system has lost its source; it stops thinking");
        // Switching itself off limits the warning to one per SetUp instead of one per physics
        // step.
        _enable = false;
        return;
    }
    // AddGimmick only appends, so without this the gimmicks of earlier steps would stay and use up
    // the capacity.
    _snapshot.ClearGimmicks();
    source->FillThoughtSnapshot(_snapshot);
    Think();
    source->TakeThoughts(_snapshot);
}

void NPCThoughtSystem::Think(hd::JobSystem& jobs) {
    CastProbes(jobs);
    Score(jobs);
}

Vector3 NPCThoughtSystem::GroundProbeDirection(Vector3 heading) {
    // Height is dropped before normalising, so a facing that tilts up or down still gives a 45°
    // probe: (0, 0, 1) becomes about (0, -0.707, 0.707). A vertical heading has no level part and
    // probes straight down.
    const Vector3 level = Vector3{heading.x, 0.0f, heading.z}.normalized();
    if (level == Vector3::zero()) return Vector3::down();
    return {level.x * kHalfRoot2, -kHalfRoot2, level.z * kHalfRoot2};
}

void NPCThoughtSystem::CastProbes(hd::JobSystem& jobs) {
    if (!buffersAllocated() || _opponent_count == 0) return;
    const auto& turns = CandidateTurns();
    const hd::RaycastHit empty = EmptyHit();
    hd::RaycastCommand* probes = _probes.data();
    hd::RaycastHit* hits = _probe_hits.data();
    for (int k = 0; k < _opponent_count; ++k) {
        const NPCThoughtOpponent& o = _snapshot.opponent(k);
        const Vector3 f = o.forward;
        const Vector3 origin = o.position + RAY_POS_OFFSET;
        hd::RaycastCommand* ground = probes + k * kProbesPerOpponent;
        hd::RaycastCommand* straight = ground + RAY_MAX;
        for (int i = 0; i < RAY_MAX; ++i) {
            const Turn t = turns[static_cast<size_t>(i)];
            // Rotates the facing about the y axis and keeps its height. With a facing of (0, 0,
            // 1), candidate 9 (90°, cos 0, sin 1) gives (1, 0, 0).
            const Vector3 d{f.x * t.cos + f.z * t.sin, f.y, f.z * t.cos - f.x * t.sin};
            ground[i] = Probe(origin, GroundProbeDirection(d));
            straight[i] = Probe(origin, d);
        }
    }
    // Without this reset a probe that misses would still show the collider it met on an earlier
    // step, and the scoring would count it as a hit.
    std::fill_n(hits, _probe_hits.Length(), empty);
    hd::RaycastCommand::ScheduleBatch(jobs, _probes, _probe_hits, kRayBatch).Complete();
}

void NPCThoughtSystem::Score(hd::JobSystem& jobs) {
    if (!buffersAllocated() || _opponent_count == 0) return;
    const int n = std::min(_snapshot.gimmickCount(), _gimmick_capacity);
    NPCThought* thoughts = _snapshot.thoughts();
    if (n > 0) {
        _gimmick_job.gimmick_count = n;
        _gimmick_job.search_range = GameConstant::settings().GimmickSearchRange;
        const CheckGimmickJob* job = &_gimmick_job;
        // Completed here because the loop below copies the gimmick directions into the situations.
        jobs.Schedule(_opponent_count, kGimmickBatch, [job](int k) { job->Execute(k); }).Complete();
    } else {
        // The search is skipped, so the directions of an earlier step have to be cleared by hand.
        for (int k = 0; k < _opponent_count; ++k) thoughts[k].nearest_gimmick_direction = Vector3::zero();
    }

    for (int k = 0; k < _opponent_count; ++k) {
        const NPCThoughtOpponent& o = _snapshot.opponent(k);
        Situation& s = _situations[k];
        s.forward = o.forward;
        s.goal = _snapshot.goal_position - o.position;
        s.to_player = _snapshot.player_position - o.position;
        s.nearest_zombie_direction = o.nearest_zombie_direction;
        s.nearest_gimmick_direction = thoughts[k].nearest_gimmick_direction;
        s.goal_term = o.state != eCharacterState::JumpOff;
        s.player_term = _snapshot.player_present && s.to_player.z >= 0.0f;
        s.weights = o.weights;
    }
    const NPCJob* job = &_npc_job;
    jobs.Schedule(_opponent_count * RAY_MAX, kScoreBatch, [job](int i) { job->Execute(i); }).Complete();

    // In index order: a tie keeps the candidate closer to straight ahead (clockwise first), and
    // an opponent whose every candidate scores 0 or below heads along the course.
    const float* scores = _scores.data();
    for (int k = 0; k < _opponent_count; ++k) {
        float best = 0.0f;
        Vector3 chosen = Vector3::forward();
        // The straight probe carries the candidate heading unchanged, while the ground probe's
        // direction is tilted down, so the choice is read from the straight half of the block.
        const hd::RaycastCommand* straight = _probes.data() + k * kProbesPerOpponent + RAY_MAX;
        for (int i = 0; i < RAY_MAX; ++i) {
            const float score = scores[k * RAY_MAX + i];
            if (score > best) {
                best = score;
                chosen = straight[i].direction;
            }
        }
        thoughts[k].wanted_direction = chosen;
    }
}

float NPCThoughtSystem::ScoreCandidate(const Situation& s, Vector3 d, const hd::RaycastHit& ground,
                                       const hd::RaycastHit& straight) {
    const NpcCollectionData& w = s.weights;
    // Starts at 100 and loses weight times angle for each term that applies. With only a goal
    // weight of 1 and an angle of 30 it falls to 70; ground below adds 100 for 170; a static_wall
    // weight of -50 with an obstacle at distance 2 adds -25, which leaves 145.
    float score = 100.0f;
    if (s.goal_term) score -= w.goal_direction * Vector3::Angle(s.goal, d);
    score -= w.turn_direction * Vector3::Angle(s.forward, d);
    if (s.player_term) score -= w.player_direction * Vector3::Angle(s.to_player, d);
    score -= w.zombie_direction * Vector3::Angle(s.nearest_zombie_direction, d);
    // A gimmick behind the opponent does not pull it back (no gimmick: the angle is 0).
    if (s.nearest_gimmick_direction.z >= 0.0f)
        score -= w.gimmick_direction * Vector3::Angle(s.nearest_gimmick_direction, d);

    // A hit on another layer, such as a character standing in the way of the probe, counts as no
    // ground and earns course_out instead of the 100.
    const bool on_ground = ground.collider != nullptr && (ground.layer == kMap || ground.layer == kWall);
    score += on_ground ? 100.0f : w.course_out;

    if (straight.collider != nullptr) {
        // The floor keeps the division finite: a weight of -10 gives -5 at distance 2 and at most
        // -10000 at distance 0.
        const float distance = std::max(straight.distance, kMinHitDistance);
        // Wall counts as ground above but adds no obstacle term here; hits on layers other than
        // these two leave the score as it is.
        if (straight.layer == kSubCharacter)
            score += w.zombie / distance;
        else if (straight.layer == kMap)
            score += w.static_wall / distance;
    }
    return score;
}

void NPCThoughtSystem::NPCJob::Execute(int index) const {
    // Maps the flat score index to opponent and candidate. Index 39 is opponent 1, candidate 3:
    // its block starts at 72, its ground hit is slot 75 and its straight hit slot 111. An index
    // writes only its own score, so the workers never share an output slot.
    const int k = index / RAY_MAX, i = index % RAY_MAX;
    const int base = k * kProbesPerOpponent;
    scores[index] = ScoreCandidate(situations[k], probes[base + RAY_MAX + i].direction, hits[base + i],
                                   hits[base + RAY_MAX + i]);
}

void NPCThoughtSystem::CheckGimmickJob::Execute(int index) const {
    const Vector3 p = opponents[index].position;
    // Also caps the search: a gimmick 1000 or more away is not chosen, however wide the range
    // along z is.
    float best = 1000.0f;
    const NPCThoughtGimmick* chosen = nullptr;
    for (int g = 0; g < gimmick_count; ++g) {
        const NPCThoughtGimmick& gimmick = gimmicks[g];
        // A taken gimmick stays in the stage's list with its trigger off: nothing to seek there.
        if (!gimmick.trigger_enabled) continue;
        // Only the distance along the course is held against the range.
        if (std::fabs(gimmick.position.z - p.z) > search_range) continue;
        // The choice goes by full distance although the range test looks at z alone. With a range
        // of 10, a gimmick 8 ahead and 6 to the side passes and competes with distance 10. On a
        // tie the earlier one in the list stays.
        const float d = Vector3::Distance(gimmick.position, p);
        if (d < best) {
            best = d;
            chosen = &gimmick;
        }
    }
    // Written even when nothing was found, so a direction from an earlier step cannot linger.
    thoughts[index].nearest_gimmick_direction =
        chosen ? (chosen->position - p).normalized() : Vector3::zero();
}
