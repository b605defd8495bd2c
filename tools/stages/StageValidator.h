#pragma once
// Checks a loaded stage the way the game will use it: physics layers of its pieces, low walls with
// their far sides, points on the ground, the crowd's size, the goal within a runner's moves from
// the player's start, and on a bonus stage every coin within the time limit.
#include <string>
#include <vector>

#include "level/settings/GameSettings.h"

namespace hd {
class GameObject;
}

namespace stages {

/// What a runner can do, from the movement rules: step, climb, slide, hop.
struct RunnerLimits {
    /// A rise a runner walks up without climbing (its capsule rides over 0.3, stops at 0.35).
    float step = 0.3f;
    /// Room a standing runner needs above its feet.
    float body = 1.6f;
    /// The tallest wall a stage may ask a runner to climb (the climb itself has no limit).
    float climb = 12.0f;
    /// The longest stretch a slide carries a runner under low walls.
    float slide = 3.0f;
    /// The deepest drop a stage may ask of a runner.
    float drop = 8.0f;
    /// Launch of the ledge hop (up and forward) and the run speed in the air.
    float hop_speed = 3.0f;
    float air_speed = 5.0f;
    float gravity = 9.81f;
    /// A bonus run must fit this share of the time limit, leaving room for ordinary play.
    float bonus_time_share = 0.85f;
    float bonus_time_limit = 30.0f;

    /// How far a hop carries a runner that lands `drop` lower, with a margin for its body.
    float HopReach(float drop) const;
};

/// The problems of one stage (empty when it is sound). `root` is the stage's template, as loaded.
std::vector<std::string> ValidateStage(const hd::GameObject& root, bool is_bonus,
                                       const GameSettings& settings, const RunnerLimits& limits = {});

}  // namespace stages
