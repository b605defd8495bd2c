#pragma once
#include <cstddef>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class StageController;

/// Steering along a course's points by a held, dragged finger, as a person would: the drag (from
/// where the touch began) that makes the player's runner head for the next point it has not yet
/// passed along the course's +z.
class PathFollower {
public:
    /// The course's own path points ("Path" under the stage), in order.
    static std::vector<hd::Vector3> PathOf(const StageController& stage);
    /// The drag that makes the runner want `direction` (x, z; unit length) on a screen
    /// `screen_width` pixels wide: the forward bias of the touch steering taken out again.
    static hd::Vector2 DragFor(hd::Vector3 direction, float screen_width);

    explicit PathFollower(std::vector<hd::Vector3> path) : _path(std::move(path)) {}

    /// The drag for a runner at `p`, passing the points it has reached.
    hd::Vector2 Drag(hd::Vector3 p, float screen_width);
    /// The point the runner heads for now (along +z when the path is empty).
    hd::Vector3 Target(hd::Vector3 p);
    /// Index of the point headed for.
    size_t next() const { return _next; }
    const std::vector<hd::Vector3>& path() const { return _path; }

private:
    std::vector<hd::Vector3> _path;
    size_t _next = 0;
};
