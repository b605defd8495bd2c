/*
 * Turns a runner's position into a finger drag: Target moves an index along the path, Drag takes
 * the flattened direction to that point, and DragFor scales it to pixels. The index never goes
 * back, so a new run needs a new follower.
 */
#include "bot/PathFollower.h"

#include <algorithm>
#include <cmath>

#include "level/settings/GameConstant.h"
#include "level/stage/StageController.h"
#include "platform/core/Transform.h"

namespace {

// How far the finger moves for a full turn: well past the runner's sideways threshold.
constexpr float kReach = 200.0f;

}  // namespace

std::vector<hd::Vector3> PathFollower::PathOf(const StageController& stage) {
    std::vector<hd::Vector3> points;
    if (hd::Transform* path = stage.transform()->Find("Path"))
        for (int i = 0; i < path->childCount(); ++i) points.push_back(path->GetChild(i)->position());
    return points;
}

hd::Vector2 PathFollower::DragFor(hd::Vector3 direction, float screen_width) {
    const float bias = screen_width / GameConstant::settings().InputDirectionCorrectionValue;
    const float x = direction.x * kReach;
    float y = direction.z * kReach;
    // Only forward drags give up the bias, less their sideways part. With a bias of 50, straight
    // ahead gives y = 200 - 50 = 150, while x = 120, y = 160 stays as it is.
    if (y >= 0.0f) y = std::max(y - std::max(bias - std::fabs(x), 0.0f), 0.0f);
    return {x, y};
}

hd::Vector3 PathFollower::Target(hd::Vector3 p) {
    while (_next + 1 < _path.size()) {
        const hd::Vector3 d = _path[_next] - p;
        // A point at z 10 counts as passed from z 9.8 on, however far aside the runner is, or
        // within 0.6 of it on the ground. The loop condition keeps the last point as the target
        // for good.
        if (p.z < _path[_next].z - 0.2f && std::hypot(d.x, d.z) > 0.6f) break;
        ++_next;
    }
    return _path.empty() ? p + hd::Vector3{0, 0, 1} : _path[_next];
}

hd::Vector2 PathFollower::Drag(hd::Vector3 p, float screen_width) {
    hd::Vector3 to = Target(p) - p;
    to.y = 0.0f;
    const float length = std::hypot(to.x, to.z);
    return DragFor(length > 1e-3f ? to / length : hd::Vector3{0, 0, 1}, screen_width);
}
