#pragma once
// A stage as the generator lays it out, before it is written as a layout file: plain boxes,
// points and zombies in stage space (the stage's root stands at the origin).
#include <array>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace stages {

/// One box of the course or its dressing. Course boxes collide; dressing does not.
struct Block {
    std::string name;
    int layer = 0;
    hd::Vector3 center;
    hd::Vector3 size;
    /// Tilt about x in degrees (ramps); positive tips the far end down.
    float pitch = 0.0f;
    std::string color;
    bool collides = true;
};

/// A low wall to slide under, with its far-side area (both in stage space).
struct LowWall {
    std::string name;
    hd::Vector3 center, size;
    hd::Vector3 area_center, area_size;
    std::string color;
};

struct ZombieSpot {
    hd::Vector3 position;
    float yaw = 180.0f;
    int actions = 0;  // GameConstant::eZombieAction bits
    int runner = 0;
    float speed = 3.5f;
    float range = 10.0f;
    std::vector<hd::Vector3> waypoints;
};

struct StagePlan {
    std::string name;
    int number = 1;
    bool bonus = false;
    int environment = 1;
    hd::Vector3 start, goal, player_start;
    std::array<hd::Vector3, 3> npc_starts;
    std::vector<Block> blocks;
    std::vector<LowWall> low_walls;
    std::vector<hd::Vector3> coins, keys, gimmick_points;
    /// The course's own line from start to goal, for scripted runs and the fly-over.
    std::vector<hd::Vector3> path;
    std::vector<ZombieSpot> zombies;
    hd::Vector3 goal_area_center, goal_area_size;
};

}  // namespace stages
