/*
 * Checks a built stage's object tree and returns its problems as text, an empty list meaning that
 * it passed. ValidateStage drives a Checker: CheckLayers tests the colliders and collects the
 * course boxes, BuildGrid turns those into columns of solids on a grid, and Search floods the grid
 * from the player's start with the moves RunnerLimits allows. The states it reaches then decide
 * whether the goal, keys and coins can be got at. The steps depend on each other in that order,
 * and structural problems end the check before the search.
 */
#include "StageValidator.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <unordered_map>

#include "level/settings/GameConstant.h"
#include "level/stage/CoinObject.h"
#include "level/gimmick/GimmickAllocation.h"
#include "level/gimmick/GimmickManager.h"
#include "level/stage/KeyObject.h"
#include "level/stage/StageController.h"
#include "level/stage/ThroughWall.h"
#include "level/stage/ZombieAllocation.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"

namespace stages {
namespace {

using eLayer = GameConstant::eLayer;
constexpr int Layer(eLayer l) {
    return static_cast<int>(l);
}
// Cell size in world units. Slides and hops are counted in whole cells, so their lengths come out
// in steps of 0.5.
constexpr float kCell = 0.5f;
// Height difference allowed, up or down, between a placed point and the ground under it.
constexpr float kOnGround = 0.1f;

// Builds a path for messages by walking up the parents. The topmost object is left out, so a piece
// reads like Walls/Wall_3.
std::string Where(const hd::GameObject& go) {
    std::string path = go.name();
    for (const hd::Transform* t = go.transform()->parent(); t && t->parent(); t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// A box of the course in world space: its centre, rotation (about x only) and half sizes.
struct Box {
    // up and along are the box's own y and z axes as unit vectors in world space. There is no
    // vector for x, because a box that tilts only about x keeps its x axis.
    hd::Vector3 center, half, up, along;
    int layer = 0;
    const hd::GameObject* owner = nullptr;
};

Box WorldBox(const hd::BoxCollider& c) {
    const hd::Transform* t = c.transform();
    Box b;
    b.center = t->TransformPoint(c.center());
    const hd::Vector3 scale = t->lossyScale();
    const hd::Vector3 size = c.size();
    // Half sizes are compared with absolute distances, so a mirrored (negative) scale must not
    // make them negative.
    b.half = {std::abs(scale.x * size.x) * 0.5f, std::abs(scale.y * size.y) * 0.5f,
              std::abs(scale.z * size.z) * 0.5f};
    b.up = t->rotation() * hd::Vector3::up();
    b.along = t->rotation() * hd::Vector3::forward();
    b.layer = c.gameObject()->layer();
    b.owner = c.gameObject();
    return b;
}

// What stands in one cell of the grid: a solid from lo to hi; standable at hi when its top is
// flat enough.
struct Solid {
    float lo, hi;
    int layer;
    bool standable;
};

// Cells over the course, each with a list of the solids that cross its centre. The list is in the
// order the boxes were added, not sorted by height, so readers have to scan all of it.
class Grid {
public:
    Grid(float x0, float z0, int nx, int nz)
        : _x0(x0), _z0(z0), _nx(nx), _nz(nz), _cells(static_cast<size_t>(nx) * nz) {}

    int nx() const { return _nx; }
    int nz() const { return _nz; }
    bool Inside(int ix, int iz) const { return ix >= 0 && iz >= 0 && ix < _nx && iz < _nz; }
    // Row by row along x. At does not check its index, so callers test Inside or CellOf first.
    int Index(int ix, int iz) const { return iz * _nx + ix; }
    // floor rather than a plain cast, which rounds towards zero: with _x0 = -6, a point at x =
    // -6.2 must give cell -1 and be rejected, not land in cell 0.
    bool CellOf(hd::Vector3 p, int& ix, int& iz) const {
        ix = static_cast<int>(std::floor((p.x - _x0) / kCell));
        iz = static_cast<int>(std::floor((p.z - _z0) / kCell));
        return Inside(ix, iz);
    }
    hd::Vector3 Center(int ix, int iz) const {
        return {_x0 + (ix + 0.5f) * kCell, 0, _z0 + (iz + 0.5f) * kCell};
    }
    std::vector<Solid>& At(int index) { return _cells[index]; }
    const std::vector<Solid>& At(int index) const { return _cells[index]; }

    // Adds the box to each cell whose centre it covers; a box that covers no centre leaves no
    // trace in the grid.
    void Add(const Box& b) {
        // The box's extent in x and z (rotation about x only).
        const float ext_z = std::abs(b.along.z) * b.half.z + std::abs(b.up.z) * b.half.y;
        for (int iz = 0; iz < _nz; ++iz) {
            const hd::Vector3 c0 = Center(0, iz);
            if (std::abs(c0.z - b.center.z) > ext_z) continue;
            for (int ix = 0; ix < _nx; ++ix) {
                const hd::Vector3 c = Center(ix, iz);
                if (std::abs(c.x - b.center.x) > b.half.x) continue;
                // The top face along the box: y at this z.
                const hd::Vector3 top = b.center + b.up * b.half.y;
                // A box stood on end has no length along z, and the division below would blow up.
                if (std::abs(b.along.z) < 1e-4f) continue;
                // Distance along the tilted top from its middle to the point above this cell. With
                // along = (0, -0.5, 0.87), a cell 1.74 further on gives s = 2, so the top there is
                // 1 lower.
                const float s = (c.z - top.z) / b.along.z;
                if (std::abs(s) > b.half.z) continue;
                const float hi = top.y + b.along.y * s;
                // Thickness measured straight down, which grows with the tilt: a slab 1 thick with
                // up.y = 0.8 is 1.25 deep. The floor of 0.1 keeps the divisor positive for steep
                // or upside-down boxes.
                const float depth = 2.0f * b.half.y / std::max(b.up.y, 0.1f);
                // up.y above 0.9 means a tilt of less than about 26 degrees.
                At(Index(ix, iz)).push_back({hi - depth, hi, b.layer, b.up.y > 0.9f});
            }
        }
    }

private:
    float _x0, _z0;
    int _nx, _nz;
    std::vector<std::vector<Solid>> _cells;
};

// Holds the state of one validation run. The first eight members are filled by position in
// ValidateStage, so a new one belongs after them. The references must outlive the object.
struct Checker {
    const hd::GameObject& root;
    bool is_bonus;
    const GameSettings& settings;
    const RunnerLimits& limits;
    std::vector<std::string> problems;
    std::vector<Box> boxes;  // Map and Wall
    // Kept out of the grid so that the ground under a low wall still counts as free to stand on;
    // LowWallAt tests these boxes separately.
    std::vector<Box> low_walls;
    std::vector<Box> goal_areas;

    // Records a problem and carries on, so that one run can report several. The format string is
    // checked against its arguments at compile time.
    template <class... A>
    void Fail(fmt::format_string<A...> f, A&&... a) {
        problems.push_back(fmt::format(f, std::forward<A>(a)...));
    }

    // Works in two passes: first from the colliders, sorting them into boxes, low_walls and
    // goal_areas, then from the ThroughWall, coin and key components, which catches those whose
    // collider is missing or misplaced.
    void CheckLayers() {
        std::vector<hd::Collider*> colliders;
        root.GetComponentsInChildren<hd::Collider>(colliders, true);
        for (hd::Collider* c : colliders) {
            const hd::GameObject& go = *c->gameObject();
            const int layer = go.layer();
            const hd::Vector3 e = go.transform()->rotation().eulerAngles();
            // Angles may come back just under 360; remainder folds 359.995 to -0.005, which
            // passes. WorldBox and Grid::Add rely on this rule, since they handle a tilt about x
            // only.
            auto near0 = [](float a) { return std::abs(std::remainder(a, 360.0f)) < 0.01f; };
            if (!near0(e.y) || !near0(e.z)) Fail("{}: pieces may only tilt about x", Where(go));
            if (c->isTrigger()) {
                if (layer != Layer(eLayer::MapObject) && layer != Layer(eLayer::GoalArea) &&
                    layer != Layer(eLayer::ThroughArea))
                    Fail("{}: a trigger on layer {} (pickups 11, goal 12, far sides 16)", Where(go), layer);
                if (layer == Layer(eLayer::ThroughArea) && !go.GetComponentInParent<ThroughWall>())
                    Fail("{}: a far-side area that belongs to no low wall", Where(go));
                if (layer == Layer(eLayer::GoalArea))
                    if (auto* b = dynamic_cast<hd::BoxCollider*>(c)) goal_areas.push_back(WorldBox(*b));
                // Triggers stop here, so they never become ground or walls in the grid.
                continue;
            }
            auto* box = dynamic_cast<hd::BoxCollider*>(c);
            if (layer != Layer(eLayer::Map) && layer != Layer(eLayer::Wall) &&
                layer != Layer(eLayer::ThroughWall)) {
                Fail("{}: a solid piece on layer {} (ground 10, walls 14, low walls 15)", Where(go), layer);
                continue;
            }
            if (!box) {
                Fail("{}: course pieces are boxes", Where(go));
                continue;
            }
            if (layer == Layer(eLayer::ThroughWall)) {
                if (!go.GetComponent<ThroughWall>())
                    Fail("{}: a low-wall piece without its ThroughWall", Where(go));
                low_walls.push_back(WorldBox(*box));
            } else {
                boxes.push_back(WorldBox(*box));
            }
        }
        std::vector<ThroughWall*> walls;
        root.GetComponentsInChildren<ThroughWall>(walls, true);
        for (ThroughWall* w : walls) {
            const hd::GameObject& go = *w->gameObject();
            if (go.layer() != Layer(eLayer::ThroughWall))
                Fail("{}: a low wall on layer {} (15)", Where(go), go.layer());
            hd::Collider* area = w->_through_collider.get();
            if (!w->_box_collider || w->_box_collider->gameObject() != &go)
                Fail("{}: a low wall's own collider must sit on it", Where(go));
            if (!area || !area->isTrigger() || area->gameObject()->layer() != Layer(eLayer::ThroughArea) ||
                !area->transform()->IsChildOf(go.transform()) || area->gameObject() == &go)
                Fail("{}: a low wall needs its far-side area, a trigger on layer 16 below it", Where(go));
            else if (auto* b = dynamic_cast<hd::BoxCollider*>(area); b && w->_box_collider) {
                // The area has to reach at least 0.5 past the wall's far face: a wall centred at z
                // = 10 and 0.8 deep ends at 10.4, so its area must extend to 10.9 or more.
                const Box a = WorldBox(*b), wall = WorldBox(*w->_box_collider);
                if (a.center.z + a.half.z < wall.center.z + wall.half.z + 0.5f)
                    Fail("{}: its far-side area ends before the runner is clear of the wall", Where(go));
            }
        }
        // One check for both pickup types. The null pointer passed as tag is never read; it only
        // carries the component type.
        auto pickups = [&](auto* tag, const char* what) {
            using T = std::remove_pointer_t<decltype(tag)>;
            std::vector<T*> found;
            root.GetComponentsInChildren<T>(found, true);
            for (T* p : found) {
                const hd::GameObject& go = *p->gameObject();
                hd::Collider* trigger = go.GetComponent<hd::Collider>();
                if (go.layer() != Layer(eLayer::MapObject) || !trigger || !trigger->isTrigger())
                    Fail("{}: a {} needs a trigger on layer 11 on its own object", Where(go), what);
            }
        };
        pickups(static_cast<CoinObject*>(nullptr), "coin");
        pickups(static_cast<KeyObject*>(nullptr), "key");
        if (goal_areas.empty()) Fail("no goal area (a box trigger on layer 12)");
    }

    // --- the grid search -------------------------------------------------------------------

    std::unique_ptr<Grid> grid;

    // Sizes the grid to the bounding rectangle of the ground and wall boxes. With no boxes grid
    // stays null, which ValidateStage reports.
    void BuildGrid() {
        float x0 = 1e9f, x1 = -1e9f, z0 = 1e9f, z1 = -1e9f;
        for (const Box& b : boxes) {
            const float ez = std::abs(b.along.z) * b.half.z + std::abs(b.up.z) * b.half.y;
            x0 = std::min(x0, b.center.x - b.half.x);
            x1 = std::max(x1, b.center.x + b.half.x);
            z0 = std::min(z0, b.center.z - ez);
            z1 = std::max(z1, b.center.z + ez);
        }
        if (boxes.empty()) return;
        // The extra cell takes in points exactly on the far edge: a course 12 wide has 24 cells,
        // and x1 itself falls into index 24.
        const int nx = static_cast<int>(std::ceil((x1 - x0) / kCell)) + 1;
        const int nz = static_cast<int>(std::ceil((z1 - z0) / kCell)) + 1;
        grid = std::make_unique<Grid>(x0, z0, nx, nz);
        for (const Box& b : boxes) grid->Add(b);
    }

    // The standable top in a cell nearest below `y` + tolerance, or -inf.
    float GroundAt(int ix, int iz, float y, float above) const {
        // Stays at minus infinity when nothing fits, so that callers' comparisons such as g >= h -
        // step fail without a separate flag. A top without room for the body above it is passed
        // over.
        float best = -std::numeric_limits<float>::infinity();
        for (const Solid& s : grid->At(grid->Index(ix, iz)))
            if (s.standable && s.hi <= y + above && s.hi > best && Headroom(ix, iz, s.hi)) best = s.hi;
        return best;
    }
    // True if nothing reaches into the body's space above h. The 0.05 keeps the surface being
    // stood on from counting as an obstacle.
    bool Headroom(int ix, int iz, float h) const {
        for (const Solid& s : grid->At(grid->Index(ix, iz)))
            if (s.lo < h + limits.body && s.hi > h + 0.05f) return false;
        return true;
    }
    // A solid that blocks a body standing at h in the cell (walls and ground sides).
    const Solid* Blocker(int ix, int iz, float h) const {
        // Unlike Headroom this lets through whatever rises no more than limits.step, as a runner
        // walks up that. The pointer goes into the grid's own list and lasts only while the grid
        // is unchanged.
        for (const Solid& s : grid->At(grid->Index(ix, iz)))
            if (s.lo < h + limits.body && s.hi > h + limits.step) return &s;
        return nullptr;
    }
    // Tests the cell's centre, and whether the wall overlaps the body's height above h.
    bool LowWallAt(hd::Vector3 cell, float h) const {
        for (const Box& w : low_walls)
            if (std::abs(cell.x - w.center.x) <= w.half.x && std::abs(cell.z - w.center.z) <= w.half.z &&
                w.center.y - w.half.y < h + limits.body && w.center.y + w.half.y > h + 0.1f)
                return true;
        return false;
    }

    // A cell alone is not enough: the same cell may be stood in at several heights, such as on a
    // wall and at its foot.
    struct State {
        int ix, iz;
        float h;
    };
    std::unordered_map<int64_t, bool> seen;
    // Packs a state into one integer: z from bit 40, x from bit 20 and the height in hundredths
    // below. Adding 100000 keeps heights down to -1000 from going negative; 2.0 becomes 100200.
    // Heights that round to the same hundredth count as one state.
    static int64_t Key(int ix, int iz, float h) {
        return (static_cast<int64_t>(iz) << 40) ^ (static_cast<int64_t>(ix) << 20) ^
               static_cast<int64_t>(std::lround(h * 100.0f) + 100000);
    }

    // Lists the states one move away, in the four grid directions. For each the tests go in a
    // fixed order: slide under a low wall, climb, walk, and last drop or hop. The first three end
    // the direction, whereas at an edge both a drop and a hop may be added, since a runner can do
    // either.
    std::vector<State> Moves(const State& s) const {
        std::vector<State> out;
        static constexpr int kDirs[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
        for (const auto& d : kDirs) {
            const int nx = s.ix + d[0], nz = s.iz + d[1];
            if (!grid->Inside(nx, nz)) continue;
            const hd::Vector3 cell = grid->Center(nx, nz);
            if (LowWallAt(cell, s.h)) {
                // A slide: straight on under the low walls, on level ground, for a limited stretch.
                int cx = nx, cz = nz;
                float run = 0.0f;
                bool ok = true;
                // Follows the low wall cell by cell; the ground has to stay within a step of the
                // starting height and free of blockers. A wall 0.8 deep covers one or two cell
                // centres, so run ends at 0.5 or 1.0.
                while (ok && grid->Inside(cx, cz) && LowWallAt(grid->Center(cx, cz), s.h)) {
                    ok = std::abs(GroundAt(cx, cz, s.h, limits.step) - s.h) <= limits.step &&
                         !Blocker(cx, cz, s.h);
                    cx += d[0];
                    cz += d[1];
                    run += kCell;
                }
                // The loop has left cx, cz on the first cell beyond the wall, and the runner needs
                // ground there to come out on.
                if (ok && run <= limits.slide && grid->Inside(cx, cz)) {
                    const float g = GroundAt(cx, cz, s.h, limits.step);
                    if (std::abs(g - s.h) <= limits.step) out.push_back({cx, cz, g});
                }
                // Also taken when the slide fails: a low wall in the next cell is neither climbed
                // nor hopped.
                continue;
            }
            if (const Solid* b = Blocker(nx, nz, s.h)) {
                // Only walls are climbed, from their foot, onto a top with room to stand.
                if (b->layer == Layer(eLayer::Wall) && b->lo <= s.h + 0.5f && b->standable &&
                    b->hi - s.h <= limits.climb && Headroom(nx, nz, b->hi))
                    out.push_back({nx, nz, b->hi});
                // Other solids, such as the side of higher ground, close this direction.
                continue;
            }
            const float g = GroundAt(nx, nz, s.h, limits.step);
            // GroundAt has already ruled out anything more than a step higher, so only the lower
            // side is left to test.
            if (g >= s.h - limits.step) {
                out.push_back({nx, nz, g});
                continue;
            }
            if (g > -1e30f && s.h - g <= limits.drop) out.push_back({nx, nz, g});  // steps off a ledge
            // A hop from the edge: the first ground within reach straight ahead.
            for (int k = 2; k < 16; ++k) {
                const int hx = s.ix + d[0] * k, hz = s.iz + d[1] * k;
                if (!grid->Inside(hx, hz)) break;
                const float land = GroundAt(hx, hz, s.h, 0.1f);
                // No ground in this cell, so the gap goes on.
                if (land < -1e30f) continue;
                // The gap between the two cells, less a cell for where within them the edges lie.
                if ((k - 2) * kCell <= limits.HopReach(s.h - land)) out.push_back({hx, hz, land});
                // Only the nearest ground counts; if it is out of reach, nothing beyond it is
                // tried.
                break;
            }
        }
        return out;
    }

    // The height test allows feet up to 0.5 below the bottom of the area.
    bool InGoal(const State& s) const {
        const hd::Vector3 c = grid->Center(s.ix, s.iz);
        for (const Box& g : goal_areas)
            if (std::abs(c.x - g.center.x) <= g.half.x && std::abs(c.z - g.center.z) <= g.half.z &&
                s.h >= g.center.y - g.half.y - 0.5f && s.h <= g.center.y + g.half.y)
                return true;
        return false;
    }

    // Reachable states from the player's start; false when the goal is not among them.
    bool Search(hd::Vector3 from, std::vector<State>& reached) {
        int ix, iz;
        if (!grid->CellOf(from, ix, iz)) return false;
        const float h = GroundAt(ix, iz, from.y, kOnGround);
        // Also turns away a start with no ground at all, since minus infinity is far outside the
        // tolerance. No infinite height may reach Key, which rounds it to an integer.
        if (std::abs(h - from.y) > kOnGround) return false;
        std::deque<State> open{{ix, iz, h}};
        seen[Key(ix, iz, h)] = true;
        bool goal = false;
        // Breadth-first, and it does not stop at the goal: the caller needs all reachable states
        // to judge the pickups.
        while (!open.empty()) {
            State s = open.front();
            open.pop_front();
            reached.push_back(s);
            goal = goal || InGoal(s);
            // States are marked when queued, not when taken out, so each one enters the queue
            // once.
            for (const State& n : Moves(s))
                if (seen.emplace(Key(n.ix, n.iz, n.h), true).second) open.push_back(n);
        }
        return goal;
    }

    // Because GroundAt asks for headroom, a point on ground with a solid just above it fails as
    // well.
    bool OnGround(hd::Vector3 p) const {
        int ix, iz;
        if (!grid || !grid->CellOf(p, ix, iz)) return false;
        return std::abs(GroundAt(ix, iz, p.y, kOnGround) - p.y) <= kOnGround;
    }
    void CheckOnGround(const char* what, hd::Vector3 p) {
        if (!OnGround(p))
            Fail("{} at ({:.2f}, {:.2f}, {:.2f}) does not stand on ground", what, p.x, p.y, p.z);
    }
};

}  // namespace

float RunnerLimits::HopReach(float drop) const {
    const float v = hop_speed;
    // Flight time from take-off at speed v to landing drop lower, the positive root of g t² / 2 -
    // v t - drop = 0. With v = 5, g = 10 and no drop it is 1 second. A landing slightly higher
    // counts as level.
    const float t = (v + std::sqrt(v * v + 2.0f * gravity * std::max(drop, 0.0f))) / gravity;
    // Shortened on purpose: at an air speed of 4, a 1-second flight gives 2.9 instead of 4, so a
    // gap that passes leaves the runner some slack.
    return 0.8f * air_speed * t - 0.3f;
}

std::vector<std::string> ValidateStage(const hd::GameObject& root, bool is_bonus,
                                       const GameSettings& settings, const RunnerLimits& limits) {
    Checker c{root, is_bonus, settings, limits, {}, {}, {}, {}};
    const StageController* stage = root.GetComponent<StageController>();
    // The checks below read the start points through this component, so without it there is
    // nothing more to test.
    if (!stage) return {"its root has no StageController"};
    c.CheckLayers();
    c.BuildGrid();
    if (!c.grid) return {"it has no ground"};

    hd::Vector3 player;
    hd::Quaternion rotation;
    if (!stage->TryGetPlayerStartPosition(player, rotation)) c.Fail("it has no player start point");
    std::vector<hd::Transform*> npcs;
    if (!stage->TryGetNPCStartPosition(npcs) || npcs.size() != 3)
        c.Fail("it needs three computer start points");
    if (!stage->_start_transform || !stage->_goal_transform) c.Fail("its start or goal point is not wired");
    // Stops here because the lines below dereference the start transform and use the player
    // position, which may not have been filled in.
    if (!c.problems.empty()) return c.problems;

    const hd::Vector3 start = stage->_start_transform->position();
    c.CheckOnGround("the start point", start);
    c.CheckOnGround("the player's start", player);
    for (hd::Transform* n : npcs) c.CheckOnGround("a computer runner's start", n->position());
    // The offsets are added to the start point, so the ground around it has to be wide enough for
    // all of them.
    for (const auto& offset : settings.NpcAssembleOffset)
        c.CheckOnGround("an assemble point", start + offset);
    for (const auto& offset : settings.NpcBeforeAssembleOffset)
        c.CheckOnGround("a before-assemble point", start + offset);
    std::vector<GimmickAllocation*> spawns;
    root.GetComponentsInChildren<GimmickAllocation>(spawns, true);
    for (auto* g : spawns) c.CheckOnGround("a gimmick spawn point", g->transform()->position());
    std::vector<GimmickManager*> spawners;
    root.GetComponentsInChildren<GimmickManager>(spawners, true);
    if (!spawns.empty() && spawners.empty()) c.Fail("gimmick spawn points without a GimmickManager to draw them");
    std::vector<ZombieAllocation*> zombies;
    root.GetComponentsInChildren<ZombieAllocation>(zombies, true);
    if (static_cast<int>(zombies.size()) > settings.ZombieMax)
        c.Fail("{} zombies, more than the crowd holds ({})", zombies.size(), settings.ZombieMax);
    for (auto* z : zombies) {
        c.CheckOnGround("a zombie", z->transform()->position());
        // Waypoints are compared with the grid as they are, so they have to be in world space, not
        // relative to the zombie.
        for (const auto& w : z->targetPositions) c.CheckOnGround("a zombie's waypoint", w);
    }

    std::vector<Checker::State> reached;
    if (!c.Search(player, reached)) {
        // Where the runs get stuck points the designer at the piece.
        hd::Vector3 furthest = player;
        // Picks the reached state with the greatest z, as the course runs towards +z. If nothing
        // was reached, the player's start is reported.
        for (const auto& s : reached)
            if (const hd::Vector3 cell = c.grid->Center(s.ix, s.iz); cell.z > furthest.z)
                furthest = {cell.x, s.h, cell.z};
        c.Fail("the goal cannot be reached from the player's start (runs end at ({:.1f}, {:.1f}, {:.1f}))",
               furthest.x, furthest.y, furthest.z);
    }

    // Pickups must be within reach of somewhere a runner gets to: above it, a jump's height at most.
    auto within_reach = [&](hd::Vector3 p) {
        for (const auto& s : reached) {
            // For a runner standing at height 2, a pickup may lie from 1.5 to 4.2 and up to 1.5 to
            // the side or ahead; a coin at 2.9 passes.
            const hd::Vector3 cell = c.grid->Center(s.ix, s.iz);
            if (std::abs(cell.x - p.x) <= 1.5f && std::abs(cell.z - p.z) <= 1.5f && p.y >= s.h - 0.5f &&
                p.y <= s.h + 2.2f)
                return true;
        }
        return false;
    };
    std::vector<CoinObject*> coins;
    root.GetComponentsInChildren<CoinObject>(coins, true);
    std::vector<KeyObject*> keys;
    root.GetComponentsInChildren<KeyObject>(keys, true);
    // When the search could not even begin, reached is empty and each pickup is reported too.
    for (auto* k : keys)
        if (!within_reach(k->transform()->position()))
            c.Fail("{}: out of a runner's reach", Where(*k->gameObject()));
    for (auto* coin : coins)
        if (!within_reach(coin->transform()->position()))
            c.Fail("{}: out of a runner's reach", Where(*coin->gameObject()));

    if (is_bonus) {
        if (coins.empty()) c.Fail("a bonus stage without coins");
        // The run along the course, coin by coin, with the climbs on the way.
        std::vector<hd::Vector3> points;
        for (auto* coin : coins) points.push_back(coin->transform()->position());
        // Components come in tree order, and adding up the distances in that order would count
        // runs back and forth.
        std::sort(points.begin(), points.end(), [](hd::Vector3 a, hd::Vector3 b) { return a.z < b.z; });
        float length = 0.0f, climb = 0.0f;
        hd::Vector3 at = player;
        for (const hd::Vector3& p : points) {
            // Height is left out here; walls are added as climbing time instead.
            length += hd::Vector3::Distance({at.x, 0, at.z}, {p.x, 0, p.z});
            at = p;
        }
        for (const Box& b : c.boxes)
            if (b.layer == Layer(eLayer::Wall) && b.center.z < points.back().z) climb += 2.0f * b.half.y;
        // At a move speed of 8 and a climb speed of 3, for instance, 100 units of running and 1.5
        // of wall take 12.5 + 0.5 = 13 seconds.
        const float seconds = length / settings.BaseMoveSpeed + climb / settings.BaseClimbSpeed;
        const float budget = limits.bonus_time_limit * limits.bonus_time_share;
        if (seconds > budget)
            c.Fail("its coins take {:.1f} s at the base move speed, more than {:.1f} s", seconds, budget);
    }
    return c.problems;
}

}  // namespace stages
