#pragma once
// The course pieces: each appends its stretch of course at the builder's front (z) and height (y),
// with its dressing, coins, gimmick points, path points and zombies.
#include <cstdint>
#include <string>

#include "StagePlan.h"

namespace stages {

/// A small deterministic generator of our own (splitmix64), so every machine builds the same stages.
class Dice {
public:
    explicit Dice(uint64_t seed) : _state(seed) {}
    uint64_t Next();
    /// Uniform in [lo, hi).
    float Range(float lo, float hi);
    /// Uniform in [lo, hi].
    int Int(int lo, int hi);
    bool Chance(float p) { return Range(0.0f, 1.0f) < p; }

private:
    uint64_t _state;
};

/// Colours of one map environment's course.
struct Palette {
    const char* ground;
    const char* stripe;
    const char* edge;
    const char* wall;
    const char* wall_top;
    const char* low_wall;
    const char* post;
    const char* bridge;
    static const Palette& Of(int environment);
};

/// How the zombies of a field behave.
struct ZombieTuning {
    float speed = 2.5f;
    float range = 7.0f;
    /// Share of chasers that run instead of walking.
    float runners = 0.0f;
    /// Shares of guards (back to their spot) and patrols.
    float guards = 0.2f;
    float patrols = 0.1f;
    /// Share that cannot be thrown.
    float heavy = 0.0f;
};

class CourseBuilder {
public:
    static constexpr float kBaseHeight = 2.0f;
    static constexpr float kStartWidth = 12.0f;
    static constexpr float kCoinHeight = 0.9f;
    static constexpr float kLowWallDepth = 0.8f;

    CourseBuilder(StagePlan& plan, uint64_t seed);

    float z() const { return _z; }
    float y() const { return _y; }
    float width() const { return _width; }
    Dice& dice() { return _dice; }
    /// Runway width from now on (takes effect with the next stretch of ground).
    void SetWidth(float width);
    /// Gimmick spawn points about this far apart on wide ground (0: none).
    void SetGimmickSpacing(float spacing) { _gimmick_spacing = spacing; }

    // Pieces, in course order.
    void StartArea();
    void Runway(float length, bool coins);
    void Wall(float height, bool coins_on_top);
    void StepUp(float height);
    void Drop(float height);
    void Gap(float length, float drop, bool coins);
    void LowWallPiece(bool coins_behind);
    void Ramp(float length, float rise, bool coins);
    void Bridge(float length, float width, bool coins);
    /// Two lanes around a hole: the left one climbs a wall, the right one crosses zombies.
    void SidePaths(float length, float wall_height, int zombies, const ZombieTuning& tuning,
                   bool key_on_left);
    void ZombieField(float length, int count, const ZombieTuning& tuning);
    void Islands(int count, float gap, bool coins);
    void Stairs(int steps, float step_height);
    void GoalArea();

    /// A straight or swaying line of coins over the ground ahead (from z, `count` coins).
    void CoinLine(float z0, int count, float spacing, float x0, float sway);
    /// A key at a point (it must stand over ground).
    void Key(hd::Vector3 position) { _plan.keys.push_back(position); }
    /// A wall top where a key may go, or none yet.
    bool lastWallTop(hd::Vector3& out) const;

private:
    void Extend(float length);
    void Flush();
    void Slab(float z0, float z1, float x0, float x1, float top, const char* color, const std::string& name);
    void Decor(const std::string& name, hd::Vector3 center, hd::Vector3 size, const char* color);
    void Stripes(float z0, float z1, float x0, float x1, float top);
    void PathPoint(float x, float z) { _plan.path.push_back({x, _y, z}); }
    void MaybeGimmicks(float z0, float z1, float half_width);
    void Scatter(float z0, float z1, float x0, float x1, int count, const ZombieTuning& tuning);
    std::string Name(const char* kind) { return std::string(kind) + "_" + std::to_string(_counter++); }

    StagePlan& _plan;
    const Palette& _palette;
    Dice _dice;
    float _z = 0, _y = kBaseHeight, _width = kStartWidth, _next_width = kStartWidth;
    float _run_begin = 0;
    float _gimmick_spacing = 12.0f, _last_gimmick = 0;
    bool _has_wall_top = false;
    hd::Vector3 _wall_top;
    int _counter = 0;
};

}  // namespace stages
