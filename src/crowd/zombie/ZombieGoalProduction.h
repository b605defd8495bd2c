#pragma once
#include <span>
#include <vector>

#include "crowd/zombie/GoalShowLayout.h"
#include "crowd/zombie/Zombie.h"
#include "crowd/zombie/ZombiePlacement.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class ZombieManager;
namespace hd {
class Transform;
}

/// The goal show: extra zombies under its own object that line up in arcs behind the goal while a
/// stage is set up, appear when a runner reaches the goal and then walk toward +z with the crowd.
/// Main-thread only.
///
///   show->Populate(crowd, kinds);            // once: its zombies, built like the stage's
///   show->Setup(goal);                       // stage set-up: lined up, hidden
///   show->PlayGoalProduction();              // a runner reached the goal: shown
///   crowd->PlayGoalProduction(show->GetZombieList(), goal->position());
///   show->TearDown();                        // the next stage: hidden
class ZombieGoalProduction final : public hd::Component {
public:
    float _angle = 1.0f;            // width of an arc, radians
    float _zombie_distance = 0.5f;  // radial spacing, metres
    float _spawn_angle_d = 0.1f;    // between neighbours on an arc, radians

    /// Builds one zombie under its object for each of `zombies` (their tuning; the places come
    /// from Setup), with the crowd's bodies and clips.
    void Populate(ZombieManager& crowd, std::span<const ZombiePlacement> zombies);
    /// Moves its object to the goal (keeping its own rotation) and hides it, and lines its zombies
    /// up in arcs behind it, in an order drawn uniformly from the game's random stream.
    void Setup(const hd::Transform* goal_transform);
    /// Shows the zombies.
    void PlayGoalProduction();
    /// Hides them.
    void TearDown();
    /// Its zombies (the live ones), in the order Setup lined them up.
    std::vector<Zombie*> GetZombieList() const;
    GoalShowLayout layout() const { return {_angle, _zombie_distance, _spawn_angle_d}; }

private:
    std::vector<hd::Ref<Zombie>> _zombies;
};
