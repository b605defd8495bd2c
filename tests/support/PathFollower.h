#pragma once
// A scripted player steering along a stage's own path points by a held, dragged finger, as a
// person would (RaceFixture's Script()).
#include <algorithm>
#include <cmath>
#include <vector>

#include "level/settings/GameConstant.h"
#include "level/stage/StageController.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class PathFollower {
public:
    /// The course's own path points, in order.
    static std::vector<hd::Vector3> PathOf(const StageController& stage) {
        std::vector<hd::Vector3> points;
        if (hd::Transform* path = stage.transform()->Find("Path"))
            for (int i = 0; i < path->childCount(); ++i) points.push_back(path->GetChild(i)->position());
        return points;
    }

    /// The finger's drag from where the touch began that makes the runner want `direction`
    /// (x, z): the forward bias of the touch steering taken out again.
    static hd::Vector2 DragFor(hd::Vector3 direction, float screen_width) {
        constexpr float kReach = 200.0f;
        const float bias = screen_width / GameConstant::settings().InputDirectionCorrectionValue;
        const float x = direction.x * kReach;
        float y = direction.z * kReach;
        if (y >= 0.0f) y = std::max(y - std::max(bias - std::fabs(x), 0.0f), 0.0f);
        return {x, y};
    }

    explicit PathFollower(std::vector<hd::Vector3> path) : _path(std::move(path)) {}

    /// The drag for a runner at `p`: towards the next path point it has not yet passed (along
    /// the course's +z).
    hd::Vector2 Drag(hd::Vector3 p, float screen_width) {
        while (_next + 1 < _path.size()) {
            const hd::Vector3 d = _path[_next] - p;
            if (p.z < _path[_next].z - 0.2f && std::hypot(d.x, d.z) > 0.6f) break;
            ++_next;
        }
        hd::Vector3 to = _path.empty() ? hd::Vector3{0, 0, 1} : _path[_next] - p;
        to.y = 0.0f;
        const float length = std::hypot(to.x, to.z);
        return DragFor(length > 1e-3f ? to / length : hd::Vector3{0, 0, 1}, screen_width);
    }
    size_t next() const { return _next; }

private:
    std::vector<hd::Vector3> _path;
    size_t _next = 0;
};
