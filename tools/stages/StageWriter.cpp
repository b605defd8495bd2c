/*
 * Turns a StagePlan into the JSON text of a layout. Small builders each return one node for one
 * kind of item, and WriteStage hangs those nodes under a root that carries the StageController.
 * Parts of the tree refer to each other by node name, so a name written in one place must match
 * the string used in another. Positions and sizes go through Vec and are rounded, and ordered_json
 * keeps keys in the order they were added, so an unchanged plan gives unchanged text. The plan's
 * values are written as they come, without checks.
 */
#include "StageWriter.h"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "level/settings/GameConstant.h"

namespace stages {
namespace {

using json = nlohmann::ordered_json;
using eLayer = GameConstant::eLayer;
using eAction = GameConstant::eZombieAction;

constexpr int Layer(eLayer l) {
    return static_cast<int>(l);
}

// Two decimals are plenty for a course and keep the files small.
double Round(float v) {
    // Widening to double before the scaling makes the value print short: 0.1f is about
    // 0.1000000015 as a double, becomes 10 after rounding and is written as 0.1. Anything nearer
    // to zero than 0.005 becomes zero.
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}
// Each component is rounded on its own, so edges that met exactly in the plan can end up a
// fraction of a centimetre apart in the file.
json Vec(hd::Vector3 v) {
    return json::array({Round(v.x), Round(v.y), Round(v.z)});
}

// A bare marker that other parts find by its name. The json type reads a brace list as an object
// when every element is a pair starting with a string, which is why lists elsewhere are spelled
// out with json::array.
json Point(const std::string& name, hd::Vector3 position) {
    return {{"name", name}, {"transform", {{"position", Vec(position)}}}};
}

json BlockNode(const Block& b) {
    json transform = {{"position", Vec(b.center)}};
    // Unpitched blocks get no rotation key at all, which keeps the common case short.
    if (b.pitch != 0.0f) transform["rotation"] = json::array({Round(b.pitch), 0, 0});
    // A block is a unit box scaled to its size: a wall's height is its world scale.
    transform["scale"] = Vec(b.size);
    // Neither the mesh nor the collider carries a size here, because the node's scale stretches
    // both. A side thinner than 0.005 would therefore be written as a scale of 0.
    json components = json::array({{{"type", "MeshPart"}, {"shape", "Box"}, {"color", b.color}}});
    if (b.collides) components.push_back({{"type", "BoxCollider"}});
    return {{"name", b.name}, {"layer", b.layer}, {"transform", transform}, {"components", components}};
}

// Unlike BlockNode, this writes no scale and puts the size into the components, so the positions
// and sizes of the child nodes are not multiplied by the wall's size.
json LowWallNode(const LowWall& w) {
    json bands = json::array();
    for (int i = 0; i < 3; ++i) {
        // The bands sit at minus a third, zero and plus a third of the width. A wall 6 wide gets
        // bands 1 wide at x -2, 0 and 2. The extra 0.02 in height and depth lifts their faces 0.01
        // off the wall's, which would otherwise coincide and flicker.
        const float x = (i - 1) * w.size.x / 3.0f;
        bands.push_back({{"name", fmt::format("Band_{}", i)},
                         {"transform", {{"position", Vec({x, 0, 0})}}},
                         {"components",
                          json::array({{{"type", "MeshPart"},
                                        {"shape", "Box"},
                                        {"size", Vec({w.size.x / 6.0f, w.size.y + 0.02f, w.size.z + 0.02f})},
                                        {"color", "#2b2b2b"}}})}});
    }
    // The plan gives the area's centre in the same space as the wall's, while a child's position
    // is relative to its parent, hence the subtraction. It is a trigger, so it does not block
    // movement.
    bands.push_back(
        {{"name", "ThroughArea"},
         {"layer", Layer(eLayer::ThroughArea)},
         {"transform", {{"position", Vec(w.area_center - w.center)}}},
         {"components",
          json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(w.area_size)}}})}});
    // The throughCollider string must stay equal to the name of the ThroughArea child above.
    return {
        {"name", w.name},
        {"layer", Layer(eLayer::ThroughWall)},
        {"transform", {{"position", Vec(w.center)}}},
        {"components",
         json::array({{{"type", "MeshPart"}, {"shape", "Box"}, {"size", Vec(w.size)}, {"color", w.color}},
                      {{"type", "BoxCollider"}, {"size", Vec(w.size)}},
                      {{"type", "ThroughWall"}, {"boxCollider", ""}, {"throughCollider", "ThroughArea"}}})},
        {"children", bands}};
}

// The show of a pickup: it spins and bobs from its start; "get" lifts and shrinks it away.
json Spinner(json model_children) {
    // The tweens sit on an inner node because they start from position 0 and would otherwise
    // overwrite the pickup's own place in the stage. The linear turn from 0 to 360 ends in the
    // pose it began with, so the loop shows no jump. The two "get" tweens are written disabled and
    // share one duration, so lift and shrink end together.
    return {{"name", "Spin"},
            {"components", json::array({{{"type", "Tween_Rotation"},
                                         {"group", "start"},
                                         {"playType", "Loop"},
                                         {"duration", 1.6},
                                         {"curve", "linear"},
                                         {"from", Vec({0, 0, 0})},
                                         {"to", Vec({0, 360, 0})}},
                                        {{"type", "Tween_Position"},
                                         {"enabled", false},
                                         {"group", "get"},
                                         {"duration", 0.35},
                                         {"from", Vec({0, 0, 0})},
                                         {"to", Vec({0, 1.6f, 0})}},
                                        {{"type", "Tween_Scale"},
                                         {"enabled", false},
                                         {"group", "get"},
                                         {"duration", 0.35},
                                         {"from", Vec({1, 1, 1})},
                                         {"to", Vec({0.1f, 0.1f, 0.1f})}}})},
            {"children", std::move(model_children)}};
}

json Part(const std::string& name, const char* shape, hd::Vector3 position, hd::Vector3 rotation,
          hd::Vector3 size, const char* color) {
    return {{"name", name},
            {"transform", {{"position", Vec(position)}, {"rotation", Vec(rotation)}}},
            {"components",
             json::array({{{"type", "MeshPart"}, {"shape", shape}, {"size", Vec(size)}, {"color", color}}})}};
}

// The trigger and the component named by kind stay on the outer node, which the tweens leave
// alone; only the model under Spin moves.
json Pickup(const std::string& name, const char* kind, hd::Vector3 position, json model) {
    return {{"name", name},
            {"layer", Layer(eLayer::MapObject)},
            {"transform", {{"position", Vec(position)}}},
            {"components", json::array({{{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.6}},
                                        {{"type", kind}}})},
            {"children", json::array({Spinner(std::move(model))})}};
}

json CoinNode(int index, hd::Vector3 p) {
    return Pickup(
        fmt::format("Coin_{:03}", index), "CoinObject", p,
        json::array({Part("Model", "Cylinder", {0, 0, 0}, {90, 0, 0}, {0.7f, 0.1f, 0.7f}, "#ffcf30"),
                     Part("Face", "Cylinder", {0, 0, 0}, {90, 0, 0}, {0.45f, 0.12f, 0.45f}, "#f0a818")}));
}

// The shaft spans y from -0.45 to 0.15 and x from -0.05 to 0.05. Both teeth start inside that
// width, so no gap opens between them and the shaft.
json KeyNode(int index, hd::Vector3 p) {
    return Pickup(
        fmt::format("Key_{:02}", index), "KeyObject", p,
        json::array({Part("Ring", "Cylinder", {0, 0.25f, 0}, {90, 0, 0}, {0.42f, 0.1f, 0.42f}, "#ffd75a"),
                     Part("Shaft", "Box", {0, -0.15f, 0}, {0, 0, 0}, {0.1f, 0.6f, 0.1f}, "#ffd75a"),
                     Part("Tooth1", "Box", {0.1f, -0.35f, 0}, {0, 0, 0}, {0.16f, 0.08f, 0.1f}, "#e0a820"),
                     Part("Tooth2", "Box", {0.1f, -0.2f, 0}, {0, 0, 0}, {0.12f, 0.08f, 0.1f}, "#e0a820")}));
}

json ZombieNode(int index, const ZombieSpot& z) {
    json c = {{"type", "ZombieAllocation"}};
    json actions = json::array();
    // The actions are bit flags, so one zombie may list several names. A bit outside these three
    // is not written.
    if (z.actions & eAction::BackToPosition) actions.push_back("BackToPosition");
    if (z.actions & eAction::WalkAround) actions.push_back("WalkAround");
    if (z.actions & eAction::NotThrown) actions.push_back("NotThrown");
    if (!actions.empty()) c["actions"] = actions;
    // As with actions and waypoints, the key is left out when there is nothing to say; speed and
    // range are always present.
    if (z.runner) c["runner"] = z.runner;
    c["speed"] = Round(z.speed);
    c["range"] = Round(z.range);
    if (!z.waypoints.empty()) {
        json points = json::array();
        for (const auto& w : z.waypoints) points.push_back(Vec(w));
        c["waypoints"] = points;
    }
    return {{"name", fmt::format("Zombie_{:03}", index)},
            {"layer", Layer(eLayer::SubCharacter)},
            {"transform", {{"position", Vec(z.position)}, {"rotation", Vec({0, z.yaw, 0})}}},
            {"components", json::array({c})}};
}

// Keeps the order of the items and hands make a zero-based index, so names start at 000 or 00. An
// empty list still gives a node with an empty children array.
template <class T, class F>
json Group(const std::string& name, const std::vector<T>& items, F make) {
    json children = json::array();
    for (size_t i = 0; i < items.size(); ++i) children.push_back(make(static_cast<int>(i), items[i]));
    return {{"name", name}, {"children", children}};
}

}  // namespace

std::string WriteStage(const StagePlan& plan) {
    json course = json::array(), dressing = json::array();
    // The conditional picks one of two arrays by reference, so the push lands in the chosen one.
    // Solid blocks go under Course, the others under Dressing, each in plan order.
    for (const Block& b : plan.blocks) (b.collides ? course : dressing).push_back(BlockNode(b));
    json children = json::array();
    // These three names are repeated as strings in the StageController below and must change
    // together with them.
    children.push_back(Point("Start_01", plan.start));
    children.push_back(Point("Goal_01", plan.goal));
    children.push_back(Point("PlayerStart", plan.player_start));
    // Numbered from 1, unlike the grouped items. The loop that fills npc_starts must build the
    // same names.
    for (size_t i = 0; i < plan.npc_starts.size(); ++i)
        children.push_back(Point(fmt::format("NpcStart_{}", i + 1), plan.npc_starts[i]));
    children.push_back({{"name", "Course"}, {"children", course}});
    children.push_back({{"name", "Dressing"}, {"children", dressing}});
    children.push_back(
        Group("LowWalls", plan.low_walls, [](int, const LowWall& w) { return LowWallNode(w); }));
    children.push_back({{"name", "GoalArea"},
                        {"layer", Layer(eLayer::GoalArea)},
                        {"transform", {{"position", Vec(plan.goal_area_center)}}},
                        {"components", json::array({{{"type", "BoxCollider"},
                                                     {"isTrigger", true},
                                                     {"size", Vec(plan.goal_area_size)}}})}});
    children.push_back(Group("Coins", plan.coins, CoinNode));
    children.push_back(Group("Keys", plan.keys, KeyNode));
    json gimmicks = Group("GimmickManager", plan.gimmick_points, [](int i, hd::Vector3 p) {
        json node = Point(fmt::format("GimmickAllocation_{:02}", i), p);
        node["components"] = json::array({{{"type", "GimmickAllocation"}}});
        return node;
    });
    // The spawner on the points' parent: without it the points would never be drawn.
    gimmicks["components"] = json::array({{{"type", "GimmickManager"}}});
    children.push_back(gimmicks);
    children.push_back(Group("Zombies", plan.zombies, ZombieNode));
    children.push_back(
        Group("Path", plan.path, [](int i, hd::Vector3 p) { return Point(fmt::format("P_{:03}", i), p); }));

    // Starts as an explicit array, so a plan without NPC starts writes [] and not null.
    json npc_starts = json::array();
    for (size_t i = 0; i < plan.npc_starts.size(); ++i)
        npc_starts.push_back(fmt::format("NpcStart_{}", i + 1));
    json root = {{"name", plan.name},
                 {"components", json::array({{{"type", "StageController"},
                                              {"environmentId", plan.environment},
                                              {"playerStart", "PlayerStart"},
                                              {"npcStarts", npc_starts},
                                              {"start", "Start_01"},
                                              {"goal", "Goal_01"}}})},
                 {"children", children}};
    // Without an indent argument dump puts the whole stage on one line. It throws if a string in
    // the plan is not valid UTF-8.
    return root.dump() + "\n";
}

}  // namespace stages
