#pragma once
#include <span>

#include "crowd/npc/NPCThoughtSnapshot.h"
#include "crowd/npc/NPCThoughtSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"
#include "platform/physics/RaycastCommand.h"

/// Decides each physics step in which direction every opponent wants to run: 36 candidate
/// headings 10° apart, a ground probe and a straight probe each (all opponents' probes in one
/// batched ray query), each candidate scored with the opponent's style weights on the worker
/// pool, the best one written back. A step fills the snapshot through the source, runs its loops,
/// waits for them and hands the result back, all inside the same physics step, so no job outlives
/// it. The buffers are allocated when the system is initialised or enabled again and released when
/// the component is disabled (its object hidden or destroyed); a step never allocates.
/// Main-thread only; the loops read the buffers and write one slot per index, so directions are
/// the same on any worker count.
///
///   thought->Initialize(manager);   // the opponent manager, once it has its opponents
///   thought->SetUp();               // race start: think on every physics step
///   thought->TearDown();            // race end: stop thinking, keep the buffers
class NPCThoughtSystem final : public hd::Component {
public:
    /// Candidate headings per opponent and step.
    static constexpr int RAY_MAX = 36;
    /// From the opponent's position to the origin of its probes.
    static constexpr hd::Vector3 RAY_POS_OFFSET{0.0f, 0.15f, 0.0f};
    /// A ground probe and a straight probe per candidate, in one batch: the opponent's 36 ground
    /// probes first, then its 36 straight ones.
    static constexpr int kProbesPerOpponent = 2 * RAY_MAX;
    static constexpr float kProbeDistance = 100.0f;
    /// Indices per worker chunk of the ray batch, the scoring loop and the gimmick search.
    static constexpr int kRayBatch = 10;
    static constexpr int kScoreBatch = 10;
    static constexpr int kGimmickBatch = 4;

    /// What every candidate of one opponent is scored against (filled once per opponent and step).
    struct Situation {
        hd::Vector3 forward;
        hd::Vector3 goal;       ///< goal position − opponent position
        hd::Vector3 to_player;  ///< player position − opponent position
        hd::Vector3 nearest_zombie_direction;
        hd::Vector3 nearest_gimmick_direction;
        bool goal_term = true;     ///< false while the opponent jumps off
        bool player_term = false;  ///< a player level with or ahead of the opponent along z
        NpcCollectionData weights;
    };

    /// Stores the source, sizes the buffers for its opponents and the settings' GimmickMax, and
    /// allocates them if the component is enabled (else when it is).
    void Initialize(NPCThoughtSource* source);
    /// Race start: think on every physics step from now on.
    void SetUp() { _enable = true; }
    /// Race end: stop thinking. The buffers stay, so the next race needs no new ones.
    void TearDown() { _enable = false; }
    bool isThinking() const { return _enable; }
    bool buffersAllocated() const { return _snapshot.IsCreated(); }

    /// The step's inputs and outputs; valid while buffersAllocated().
    NPCThoughtSnapshot& snapshot() { return _snapshot; }
    /// The last step's score of each candidate, opponent after opponent (36 each).
    std::span<const float> scores() const { return _scores.span(); }

    /// One decision over the snapshot as filled: CastProbes, then Score.
    void Think(hd::JobSystem& jobs = hd::JobSystem::Default());
    /// The first half of Think: every opponent's 72 probes as one batched ray query, completed.
    void CastProbes(hd::JobSystem& jobs);
    /// The second half: the gimmick search, the scoring loop over every candidate and the choice.
    void Score(hd::JobSystem& jobs);

    /// The score of one candidate heading `d` with its two probes' hits (a probe counts as a hit
    /// when it reports a collider).
    static float ScoreCandidate(const Situation& s, hd::Vector3 d, const hd::RaycastHit& ground,
                                const hd::RaycastHit& straight);
    /// The ground probe of a candidate heading: 45° below the horizon along the heading.
    static hd::Vector3 GroundProbeDirection(hd::Vector3 heading);

    void OnEnable() override;
    void OnDisable() override;
    /// While thinking: fill the snapshot through the source, Think, hand the thoughts back.
    void FixedUpdate() override;

private:
    struct NPCJob {
        const Situation* situations;
        const hd::RaycastCommand* probes;
        const hd::RaycastHit* hits;
        float* scores;
        void Execute(int index) const;
    };
    struct CheckGimmickJob {
        const NPCThoughtGimmick* gimmicks;
        int gimmick_count;
        const NPCThoughtOpponent* opponents;
        float search_range;
        NPCThought* thoughts;
        void Execute(int index) const;
    };

    void Allocate();
    void Release();

    hd::Ref<NPCThoughtSource> _source;
    int _opponent_count = 0;
    int _gimmick_capacity = 0;
    bool _initialized = false;
    bool _enable = false;

    NPCThoughtSnapshot _snapshot;
    hd::NativeArray<hd::RaycastCommand> _probes;
    hd::NativeArray<hd::RaycastHit> _probe_hits;
    hd::NativeArray<Situation> _situations;
    hd::NativeArray<float> _scores;
    NPCJob _npc_job{};
    CheckGimmickJob _gimmick_job{};
};
