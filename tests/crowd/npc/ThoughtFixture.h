#pragma once
// A thought system on real physics, fed by a stand-in for the opponent manager: the tests set the
// opponents, gimmicks, goal and player it reports, and read back what it was handed.
#include <cmath>
#include <optional>
#include <vector>

#include "PhysicsFixture.h"
#include "crowd/npc/NPCThoughtSystem.h"
#include "platform/physics/Physics.h"

class FakeCrew final : public NPCThoughtSource {
public:
    std::vector<NPCThoughtOpponent> opponents;
    std::vector<NPCThoughtGimmick> gimmicks;
    hd::Vector3 goal{0, 0, 100};
    std::optional<hd::Vector3> player;
    std::vector<NPCThought> taken;  // the last thoughts handed back
    int takes = 0;

    int ThoughtOpponentCount() const override { return static_cast<int>(opponents.size()); }
    void FillThoughtSnapshot(NPCThoughtSnapshot& s) override {
        for (int k = 0; k < s.opponentCount(); ++k) s.opponent(k) = opponents[static_cast<size_t>(k)];
        for (const NPCThoughtGimmick& g : gimmicks) s.AddGimmick(g.position, g.trigger_enabled);
        s.goal_position = goal;
        s.player_present = player.has_value();
        s.player_position = player.value_or(hd::Vector3{});
    }
    void TakeThoughts(const NPCThoughtSnapshot& s) override {
        taken.assign(s.thoughts(), s.thoughts() + s.opponentCount());
        ++takes;
    }
};

// The game's physics layers the probes tell apart.
inline constexpr int kMap = 10, kWall = 14, kGimmick = 18, kRunner = 21, kZombie = 24;

class ThoughtFixture : public PhysicsFixture {
protected:
    /// An opponent standing at `position` facing +z, with the given weights.
    static NPCThoughtOpponent Opponent(hd::Vector3 position, NpcCollectionData weights,
                                       hd::Vector3 forward = hd::Vector3::forward()) {
        NPCThoughtOpponent o;
        o.position = position;
        o.forward = forward;
        o.state = eCharacterState::Moving;
        o.weights = weights;
        return o;
    }

    /// The manager's object with the stand-in and the thought system, initialised for `opponents`.
    NPCThoughtSystem* MakeSystem(std::vector<NPCThoughtOpponent> opponents) {
        manager = hd::GameObject::Create("NPCManager");
        crew = manager->AddComponent<FakeCrew>();
        crew->opponents = std::move(opponents);
        system = manager->AddComponent<NPCThoughtSystem>();
        system->Initialize(crew);
        return system;
    }

    /// One decision over what the crew reports, on the given pool, as a physics step takes it.
    void Decide(hd::JobSystem& jobs = hd::JobSystem::Default()) {
        hd::Physics::SyncTransforms();
        NPCThoughtSnapshot& s = system->snapshot();
        s.ClearGimmicks();
        crew->FillThoughtSnapshot(s);
        system->Think(jobs);
        crew->TakeThoughts(s);
    }

    /// The candidate index whose heading (from `forward`) is `direction`, or -1.
    static int CandidateOf(hd::Vector3 direction, hd::Vector3 forward = hd::Vector3::forward()) {
        for (int i = 0; i < NPCThoughtSystem::RAY_MAX; ++i) {
            const float a = static_cast<float>(10 * i) * hd::Mathf::Deg2Rad;
            const hd::Vector3 d{forward.x * std::cos(a) + forward.z * std::sin(a), forward.y,
                                forward.z * std::cos(a) - forward.x * std::sin(a)};
            if ((d - direction).magnitude() < 1e-4f) return i;
        }
        return -1;
    }
    int Chosen(int k = 0) const {
        return CandidateOf(crew->taken.at(static_cast<size_t>(k)).wanted_direction);
    }
    float ScoreOf(int candidate, int k = 0) const {
        return system->scores()[static_cast<size_t>(k * NPCThoughtSystem::RAY_MAX + candidate)];
    }

    hd::GameObject* manager = nullptr;
    FakeCrew* crew = nullptr;
    NPCThoughtSystem* system = nullptr;
};
