/*
 * Lays out a stage along +z, one piece per call, by appending blocks, coins, zombies and path
 * points to a plan. A cursor (_z, _y) marks the end of the course and its walking height, and each
 * piece starts there and moves it on. Plain ground is only remembered, from _run_begin to _z,
 * until Flush turns it into one slab. A piece that changes height or width or replaces the ground
 * must therefore flush first, then move _run_begin past itself if it leaves a hole or lays its own
 * floor. StartArea sets the cursor and comes first; GoalArea flushes the last ground.
 */
#include "CourseBuilder.h"

#include <algorithm>
#include <cmath>

#include "level/settings/GameConstant.h"
#include "platform/math/Quaternion.h"

namespace stages {
namespace {

using eLayer = GameConstant::eLayer;
using eAction = GameConstant::eZombieAction;

constexpr int Layer(eLayer l) {
    return static_cast<int>(l);
}
// Slabs hang below their top by this much, so _y is the surface that things stand on.
constexpr float kSlabThickness = 1.0f;
constexpr float kPi = 3.14159265f;

}  // namespace

// The state moves on by a fixed step and the result is a scrambled copy of it; unsigned overflow
// wraps and is part of the method. All random choices share this one sequence, so an added or
// removed draw changes everything laid out after it.
uint64_t Dice::Next() {
    uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

float Dice::Range(float lo, float hi) {
    // The top 24 bits fit a float exactly, so unit runs from 0 to just below 1; a draw whose top
    // bits are 2^23 gives 0.5.
    const float unit = static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24);
    return lo + (hi - lo) * unit;
}

// Both ends are included: Int(-1, 1) has a span of 3 and gives -1, 0 or 1. hi must not be below
// lo, since hi = lo - 1 would make the divisor zero.
int Dice::Int(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
}

const Palette& Palette::Of(int environment) {
    // Suburb meadow, desert canyon, snow town, night city (the map environments' own order):
    // ground, stripe, edge, wall, wall top, low wall, post, bridge.
    static const Palette kPalettes[4] = {
        {"#7cc45a", "#8fd46a", "#5a9a40", "#c0793f", "#e6a35c", "#f2c230", "#5b4636", "#b98a55"},
        {"#e0bf7a", "#ecd08e", "#b8904f", "#b85c38", "#d9804f", "#3fa7c9", "#6e4a33", "#9c6b3f"},
        {"#eef3f7", "#dbe6ee", "#3f5872", "#6f8fb0", "#9bb7d4", "#e8553f", "#47586b", "#8aa0b4"},
        {"#6a6f7d", "#7b8191", "#4a4e5a", "#8f5fb5", "#b88ad9", "#39d1c4", "#2f3140", "#7d6a8f"},
    };
    // Environments count from 1, so 1 to 4 pick rows 0 to 3 and 5 wraps to the first. Zero and
    // negative numbers also take the first.
    return kPalettes[(std::max(environment, 1) - 1) % 4];
}

// The palette is picked once, here, so the plan's environment must be set before the builder is
// made.
CourseBuilder::CourseBuilder(StagePlan& plan, uint64_t seed)
    : _plan(plan), _palette(Palette::Of(plan.environment)), _dice(seed) {}

// The pending ground is flushed first, so it keeps the width it was laid out with.
void CourseBuilder::SetWidth(float width) {
    Flush();
    _width = _next_width = width;
}

// Only moves the cursor; the ground it stands for appears at the next Flush.
void CourseBuilder::Extend(float length) {
    _z += length;
}

void CourseBuilder::Flush() {
    // Two flushes in a row leave nothing between them, and this keeps such an empty run from
    // becoming a sliver of a slab.
    if (_z - _run_begin > 0.01f) {
        const float half = _width * 0.5f;
        Slab(_run_begin, _z, -half, half, _y, _palette.ground, Name("Ground"));
        Stripes(_run_begin, _z, -half, half, _y);
    }
    _run_begin = _z;
}

void CourseBuilder::Slab(float z0, float z1, float x0, float x1, float top, const char* color,
                         const std::string& name) {
    Block b;
    b.name = name;
    b.layer = Layer(eLayer::Map);
    // Lowered by half the thickness, so the block's upper face lies exactly at top.
    b.center = {(x0 + x1) * 0.5f, top - kSlabThickness * 0.5f, (z0 + z1) * 0.5f};
    b.size = {x1 - x0, kSlabThickness, z1 - z0};
    b.color = color;
    _plan.blocks.push_back(b);
    // A darker lip along both sides shows where the ground ends.
    Decor(name + "_EdgeL", {x0 + 0.1f, top + 0.02f, (z0 + z1) * 0.5f}, {0.2f, 0.04f, z1 - z0}, _palette.edge);
    Decor(name + "_EdgeR", {x1 - 0.1f, top + 0.02f, (z0 + z1) * 0.5f}, {0.2f, 0.04f, z1 - z0}, _palette.edge);
}

void CourseBuilder::Decor(const std::string& name, hd::Vector3 center, hd::Vector3 size, const char* color) {
    Block b;
    b.name = name;
    b.layer = Layer(eLayer::Environment);
    b.center = center;
    b.size = size;
    b.color = color;
    // Decor is for show only, so stripes, lips and posts do not catch anyone's feet.
    b.collides = false;
    _plan.blocks.push_back(b);
}

// Bands sit at multiples of 6 plus 3 in course coordinates, not relative to the run, so their
// rhythm carries on across slabs. A run from 12 to 30 gets bands at 15, 21 and 27.
void CourseBuilder::Stripes(float z0, float z1, float x0, float x1, float top) {
    // Bands across the ground every few units let the eye read speed and distance.
    for (float s = std::ceil(z0 / 6.0f) * 6.0f + 3.0f; s + 1.0f < z1; s += 6.0f)
        Decor(Name("Stripe"), {(x0 + x1) * 0.5f, top + 0.01f, s}, {x1 - x0 - 0.4f, 0.02f, 1.2f},
              _palette.stripe);
}

void CourseBuilder::MaybeGimmicks(float z0, float z1, float half_width) {
    // Narrow ground gets no gimmicks, and a spacing of zero turns them off; the loop below would
    // not advance with it.
    if (_gimmick_spacing <= 0.0f || half_width < 2.5f) return;
    // The distance is kept from the last point of earlier pieces too. With spacing 20 and the last
    // point at 8, a piece from 12 to 40 gets one at 28; the next, at 48, is left to a later piece.
    for (float z = std::max(z0 + 1.0f, _last_gimmick + _gimmick_spacing); z < z1 - 1.0f;
         z += _gimmick_spacing) {
        // Picks the left, middle or right lane, keeping at least 1 from the edge: a half width of
        // 2.5 puts the side lanes at 1.5, and from 3 up they stay at 2.
        const float x = static_cast<float>(_dice.Int(-1, 1)) * std::min(2.0f, half_width - 1.0f);
        _plan.gimmick_points.push_back({x, _y, z});
        _last_gimmick = z;
    }
}

// Places coins at the current height without moving the cursor, so call it while _y is still that
// of the ground below the coins. The sine makes one full weave in about nine coins; a sway of 0
// gives a straight line.
void CourseBuilder::CoinLine(float z0, int count, float spacing, float x0, float sway) {
    for (int i = 0; i < count; ++i)
        _plan.coins.push_back(
            {x0 + sway * std::sin(static_cast<float>(i) * 0.7f), _y + kCoinHeight, z0 + spacing * i});
}

// The output is written in any case and means something only when the result is true. Wall and
// StepUp record a top; the wall in SidePaths does not.
bool CourseBuilder::lastWallTop(hd::Vector3& out) const {
    out = _wall_top;
    return _has_wall_top;
}

void CourseBuilder::StartArea() {
    _plan.start = {0, _y, 0};
    // Starting at -10 puts ground behind the runners; the 22 added below bring the cursor to 12.
    _z = _run_begin = -10.0f;
    PathPoint(0, 2.0f);
    _plan.player_start = {-0.75f, _y, 2.0f};
    // With the player at -0.75, the four starts form a row 1.5 apart, centred on the course.
    _plan.npc_starts = {hd::Vector3{-2.25f, _y, 2.0f}, hd::Vector3{0.75f, _y, 2.0f},
                        hd::Vector3{2.25f, _y, 2.0f}};
    // A start line across the ground.
    Decor(Name("StartLine"), {0, _y + 0.015f, 3.2f}, {_width - 0.4f, 0.03f, 0.4f}, "#ffffff");
    Extend(22.0f);
    // Holds the first gimmick back until one full spacing past z 8.
    _last_gimmick = 8.0f;
}

void CourseBuilder::Runway(float length, bool coins) {
    const float z0 = _z;
    // At least three coins, otherwise one per 2 units less one: a length of 20 gives 9 coins, the
    // last 14.8 into the piece.
    if (coins)
        CoinLine(z0 + 2.0f, std::max(3, static_cast<int>(length / 2.0f) - 1), 1.6f,
                 _dice.Range(-0.3f, 0.3f) * _width, _dice.Chance(0.5f) ? 0.25f * _width : 0.0f);
    Extend(length);
    MaybeGimmicks(z0, _z, _width * 0.5f);
    PathPoint(0, _z);
}

// The wall stands on ground that runs on beneath it, so there is no flush and _y stays as it is.
// StepUp is the piece that raises the course.
void CourseBuilder::Wall(float height, bool coins_on_top) {
    Extend(3.0f);
    PathPoint(0, _z - 0.5f);
    const float depth = 1.6f;
    Block b;
    b.name = Name("Wall");
    b.layer = Layer(eLayer::Wall);
    b.center = {0, _y + height * 0.5f, _z + depth * 0.5f};
    b.size = {_width, height, depth};
    b.color = _palette.wall;
    _plan.blocks.push_back(b);
    Decor(b.name + "_Top", {0, _y + height + 0.02f, _z + depth * 0.5f}, {_width, 0.04f, depth},
          _palette.wall_top);
    _wall_top = {1.5f, _y + height, _z + depth * 0.5f};
    _has_wall_top = true;
    if (coins_on_top)
        for (int i = -1; i <= 1; ++i)
            _plan.coins.push_back({i * 1.5f, _y + height + kCoinHeight, _z + depth * 0.5f});
    // Added directly because this point lies on top of the wall, above the cursor's height.
    _plan.path.push_back({0, _y + height, _z + depth * 0.5f});
    Extend(depth + 3.5f);
    PathPoint(0, _z);
}

void CourseBuilder::StepUp(float height) {
    Extend(2.0f);
    // Ends the lower ground at the wall's face while _y still has the old height.
    Flush();
    const float depth = 1.5f;
    Block b;
    b.name = Name("Wall");
    b.layer = Layer(eLayer::Wall);
    // The wall is the front of the raised ground, down to the slab below.
    const float bottom = _y - kSlabThickness;
    // From _y 0 with a height of 2, the block reaches from -1 to 2: centre 0.5, size 3.
    b.center = {0, (bottom + _y + height) * 0.5f, _z + depth * 0.5f};
    b.size = {_width, _y + height - bottom, depth};
    b.color = _palette.wall;
    _plan.blocks.push_back(b);
    Decor(b.name + "_Top", {0, _y + height + 0.02f, _z + depth * 0.5f}, {_width, 0.04f, depth},
          _palette.wall_top);
    PathPoint(0, _z - 0.5f);
    // The path point in front of the wall had to be taken before this; everything after it, the
    // recorded wall top included, uses the raised height.
    _y += height;
    _z += depth;
    // The wall's own top serves as the first 1.5 units of the upper level, so the new ground
    // starts behind it.
    _run_begin = _z;
    _wall_top = {-1.5f, _y, _z - depth * 0.5f};
    _has_wall_top = true;
    PathPoint(0, _z);
    Extend(3.0f);
}

void CourseBuilder::Drop(float height) {
    Extend(1.5f);
    PathPoint(0, _z - 0.5f);
    Flush();
    // The course does not sink below 0: a drop of 3 from height 2 lands at 0. The flush before it
    // keeps the upper ground at its old height.
    _y = std::max(0.0f, _y - height);
    PathPoint(0, _z + 2.5f);
    Extend(4.0f);
}

void CourseBuilder::Gap(float length, float drop, bool coins) {
    Extend(2.0f);
    PathPoint(0, _z - 0.3f);
    Flush();
    const float y0 = _y;
    _y = std::max(0.0f, _y - drop);
    if (coins)  // an arc that the hop passes through
        for (int i = 1; i <= 3; ++i) {
            // Coins hang at a quarter, half and three quarters of the gap, on the line between
            // both heights plus the arc. From height 2 down to 0, the middle one is at 1 + 0.8
            // plus the coin height.
            const float t = static_cast<float>(i) / 4.0f;
            const float height = y0 + (_y - y0) * t + kCoinHeight + 0.8f * std::sin(t * kPi);
            _plan.coins.push_back({0, height, _z + length * t});
        }
    _z += length;
    // This is what leaves the hole; otherwise the next flush would lay ground from the near edge
    // across it.
    _run_begin = _z;
    PathPoint(0, _z + 1.0f);
    Extend(4.0f);
}

void CourseBuilder::LowWallPiece(bool coins_behind) {
    Extend(3.0f);
    PathPoint(0, _z - 0.5f);
    LowWall w;
    w.name = Name("LowWall");
    w.color = _palette.low_wall;
    // The bar hangs between these heights above the ground, leaving an opening of 0.45 beneath it.
    const float bottom = 0.45f, top = 1.3f;
    w.center = {0, _y + (bottom + top) * 0.5f, _z + kLowWallDepth * 0.5f};
    w.size = {_width + 0.4f, top - bottom, kLowWallDepth};
    // The far-side area reaches from just before the bar to well past it, so a slider leaves it
    // only once clear of the bar.
    const float area_begin = _z - 0.4f, area_end = _z + kLowWallDepth + 1.4f;
    w.area_center = {0, _y + 1.2f, (area_begin + area_end) * 0.5f};
    w.area_size = {_width, 2.4f, area_end - area_begin};
    _plan.low_walls.push_back(w);
    // The bar's ends meet the inner faces of the posts: at width 8 the bar ends at 4.2, and a post
    // 0.3 wide centred on 4.35 begins there.
    const float post_x = _width * 0.5f + 0.35f;
    for (float x : {-post_x, post_x})
        Decor(w.name + (x < 0 ? "_PostL" : "_PostR"), {x, _y + 0.8f, w.center.z}, {0.3f, 1.6f, 0.3f},
              _palette.post);
    Extend(kLowWallDepth + 1.5f);
    PathPoint(0, _z);
    if (coins_behind) CoinLine(_z + 0.5f, 3, 1.4f, 0, 0);
    Extend(3.0f);
}

void CourseBuilder::Ramp(float length, float rise, bool coins) {
    Extend(1.0f);
    Flush();
    PathPoint(0, _z);
    const float angle = std::atan2(rise, length);
    Block b;
    b.name = Name("Ramp");
    b.layer = Layer(eLayer::Map);
    // A negative pitch lifts the far end. A rise of 3 over a length of 4 gives about -36.9 degrees
    // and a slab 5 long.
    b.pitch = -angle * 180.0f / kPi;
    const hd::Quaternion tilt = hd::Quaternion::Euler(b.pitch, 0, 0);
    const hd::Vector3 top_middle{0, _y + rise * 0.5f, _z + length * 0.5f};
    // Half the thickness is taken off along the tilted up direction, so the upper face, not the
    // middle of the block, meets the ground at both ends.
    b.center = top_middle - (tilt * hd::Vector3::up()) * (kSlabThickness * 0.5f);
    b.size = {_width, kSlabThickness, std::sqrt(length * length + rise * rise)};
    b.color = _palette.ground;
    _plan.blocks.push_back(b);
    if (coins)
        for (int i = 1; i < 4; ++i) {
            const float t = static_cast<float>(i) / 4.0f;
            _plan.coins.push_back({0, _y + rise * t + kCoinHeight, _z + length * t});
        }
    _z += length;
    // Raised only after the ramp's coins are placed, as they climb from the lower height.
    _y += rise;
    _run_begin = _z;
    PathPoint(0, _z);
    Extend(2.0f);
}

void CourseBuilder::Bridge(float length, float width, bool coins) {
    Extend(1.5f);
    PathPoint(0, _z);
    Flush();
    const float half = width * 0.5f;
    Slab(_z, _z + length, -half, half, _y, _palette.bridge, Name("Bridge"));
    for (float x : {-half - 0.2f, half + 0.2f})
        for (float zz : {_z + 0.2f, _z + length - 0.2f})
            Decor(Name("Rope"), {x, _y + 0.4f, zz}, {0.2f, 1.2f, 0.2f}, _palette.post);
    // The sway keeps coins at least 0.4 inside the edge: a bridge 1.2 wide allows 0.2, and from
    // 1.4 up it stays at 0.3.
    if (coins) CoinLine(_z + 1.5f, static_cast<int>(length / 2.0f), 1.8f, 0, std::min(0.3f, half - 0.4f));
    _z += length;
    // Without this the next flush would lay full-width ground over the bridge and close the drops
    // beside it.
    _run_begin = _z;
    PathPoint(0, _z);
    Extend(2.0f);
}

void CourseBuilder::SidePaths(float length, float wall_height, int zombies, const ZombieTuning& tuning,
                              bool key_on_left) {
    Extend(4.0f);
    Flush();
    // The lanes leave a hole 2 wide down the middle, so the course must be wider than 2. At width
    // 8 the left lane runs from -4 to -1, with its middle at -2.5.
    const float half = _width * 0.5f, inner = 1.0f;
    const float left_x = -(half + inner) * 0.5f;
    PathPoint(left_x, _z - 1.5f);
    Slab(_z, _z + length, -half, -inner, _y, _palette.ground, Name("LaneL"));
    Slab(_z, _z + length, inner, half, _y, _palette.ground, Name("LaneR"));
    // The left lane climbs for its coins; the right lane is quick but guarded.
    Block w;
    w.name = Name("Wall");
    w.layer = Layer(eLayer::Wall);
    w.center = {left_x, _y + wall_height * 0.5f, _z + length * 0.5f};
    w.size = {half - inner, wall_height, 1.6f};
    w.color = _palette.wall;
    _plan.blocks.push_back(w);
    Decor(w.name + "_Top", {left_x, _y + wall_height + 0.02f, w.center.z}, {half - inner, 0.04f, 1.6f},
          _palette.wall_top);
    _plan.coins.push_back({left_x, _y + wall_height + kCoinHeight, w.center.z});
    CoinLine(_z + 2.0f, 3, 1.5f, left_x, 0);
    CoinLine(w.center.z + 2.5f, 3, 1.5f, left_x, 0);
    if (key_on_left) Key({left_x, _y + wall_height + kCoinHeight, w.center.z + 0.4f});
    // The path leads through the left lane and over its wall; the zombies below are scattered in
    // the right lane only.
    _plan.path.push_back({left_x, _y + wall_height, w.center.z});
    Scatter(_z + 2.0f, _z + length - 2.0f, inner + 0.5f, half - 0.5f, zombies, tuning);
    _z += length;
    _run_begin = _z;
    PathPoint(left_x, _z + 0.5f);
    Extend(3.0f);
    PathPoint(0, _z);
}

void CourseBuilder::Scatter(float z0, float z1, float x0, float x1, int count, const ZombieTuning& tuning) {
    if (count <= 0 || z1 <= z0 || x1 <= x0) return;
    // A jittered grid: even cover without two zombies on one spot.
    const float area = (z1 - z0) * (x1 - x0);
    // Twenty zombies on 8 by 10 get cells of 2, so 4 columns and 5 rows. Rows are rounded up so
    // that everyone fits, which can leave the last row partly empty.
    const float cell = std::sqrt(area / static_cast<float>(count));
    const int cols = std::max(1, static_cast<int>((x1 - x0) / cell));
    const int rows = (count + cols - 1) / cols;
    const float dx = (x1 - x0) / cols, dz = (z1 - z0) / rows;
    for (int i = 0; i < count; ++i) {
        const int r = i / cols, c = i % cols;
        ZombieSpot s;
        // Staying within 0.2 to 0.8 of a cell keeps neighbours at least 0.4 of a cell apart.
        s.position = {x0 + dx * (c + _dice.Range(0.2f, 0.8f)), _y, z0 + dz * (r + _dice.Range(0.2f, 0.8f))};
        // Turned back towards the start, give or take 40 degrees, to face the oncoming runners.
        s.yaw = 180.0f + _dice.Range(-40.0f, 40.0f);
        s.speed = tuning.speed * _dice.Range(0.85f, 1.15f);
        s.range = tuning.range * _dice.Range(0.8f, 1.2f);
        s.runner = _dice.Chance(tuning.runners) ? _dice.Int(1, 2) : 0;
        // One roll decides between the roles: with guards 0.3 and patrols 0.2, a roll below 0.3
        // guards, below 0.5 patrols, and the rest keep the default actions.
        const float roll = _dice.Range(0.0f, 1.0f);
        if (roll < tuning.guards) {
            s.actions = eAction::BackToPosition;
        } else if (roll < tuning.guards + tuning.patrols) {
            s.actions = eAction::WalkAround;
            // Back and forth across the field, a few steps ahead.
            const float z = std::min(s.position.z + _dice.Range(0.0f, 3.0f), z1);
            s.waypoints = {{x0 + 0.3f, _y, s.position.z}, {x1 - 0.3f, _y, z}};
        }
        // Rolled separately and added as a flag, so a heavy zombie keeps the role chosen above.
        if (_dice.Chance(tuning.heavy)) s.actions |= eAction::NotThrown;
        _plan.zombies.push_back(s);
    }
}

void CourseBuilder::ZombieField(float length, int count, const ZombieTuning& tuning) {
    Extend(2.0f);
    const float z0 = _z, half = _width * 0.5f;
    Scatter(z0, z0 + length, -half + 0.6f, half - 0.6f, count, tuning);
    // Coins weave through the horde for those who dare.
    CoinLine(z0 + 1.0f, static_cast<int>(length / 3.0f), 3.0f, 0, half * 0.5f);
    Extend(length);
    MaybeGimmicks(z0, _z, half);
    PathPoint(0, _z);
    Extend(2.0f);
}

void CourseBuilder::Islands(int count, float gap, bool coins) {
    Extend(2.0f);
    PathPoint(0, _z - 0.3f);
    Flush();
    const float island_width = 5.0f;
    for (int i = 0; i < count; ++i) {
        _z += gap;
        const float length = _dice.Range(4.0f, 6.0f);
        // Islands 5 wide alternate between -1 to 4 and -4 to 1. They share the strip from -1 to 1,
        // so the path points at x 0 all lie over ground.
        const float shift = (i % 2 == 0 ? 1.5f : -1.5f);
        Slab(_z, _z + length, shift - island_width * 0.5f, shift + island_width * 0.5f, _y, _palette.bridge,
             Name("Island"));
        if (coins) CoinLine(_z + 1.0f, 2, 2.0f, shift * 0.4f, 0);
        PathPoint(0, _z + 1.0f);
        PathPoint(0, _z + length - 0.3f);
        _z += length;
    }
    // One more gap after the last island, so count islands make count + 1 jumps.
    _z += gap;
    _run_begin = _z;
    PathPoint(0, _z + 1.0f);
    Extend(4.0f);
}

void CourseBuilder::Stairs(int steps, float step_height) {
    for (int i = 0; i < steps; ++i) {
        StepUp(step_height);
        // StepUp ends 3 past its wall, so the coins begin 1 behind the last wall, at the top
        // height.
        if (i == steps - 1) CoinLine(_z - 2.0f, 3, 1.5f, 0, 0);
    }
}

void CourseBuilder::GoalArea() {
    SetWidth(kStartWidth);
    Extend(6.0f);
    // The goal lies 6 ahead of the cursor, and the 14 added below carry the ground 8 beyond it.
    const float goal_z = _z + 6.0f;
    _plan.goal = {0, _y, goal_z};
    _plan.goal_area_center = {0, _y + 2.0f, goal_z};
    _plan.goal_area_size = {_width, 4.0f, 4.0f};
    // The helicopter pad: a dark disc with its H.
    Decor("HeliPad", {0, _y + 0.02f, goal_z}, {7.0f, 0.04f, 7.0f}, "#3a3d45");
    Decor("HeliPad_H1", {-1.0f, _y + 0.05f, goal_z}, {0.4f, 0.03f, 3.0f}, "#ffffff");
    Decor("HeliPad_H2", {1.0f, _y + 0.05f, goal_z}, {0.4f, 0.03f, 3.0f}, "#ffffff");
    Decor("HeliPad_H3", {0, _y + 0.05f, goal_z}, {2.0f, 0.03f, 0.4f}, "#ffffff");
    Decor("GoalLine", {0, _y + 0.015f, goal_z - 2.2f}, {_width - 0.4f, 0.03f, 0.5f}, "#ffffff");
    PathPoint(0, goal_z);
    Extend(14.0f);
    // No later piece follows to flush this ground, so without this call the goal would have no
    // floor.
    Flush();
}

}  // namespace stages
