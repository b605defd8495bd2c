#pragma once
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

/// The low-poly world around the course for one map environment: a ground far below the course
/// and props on both sides of it along the whole run (+z), built once from a seed into a few
/// meshes under this object. The same seed gives the same scenery.
class EnvironmentScenery final : public hd::ComponentT<EnvironmentScenery> {
public:
    enum class eStyle : int { Suburb = 0, Canyon = 1, Snow = 2, City = 3 };

    eStyle _style = eStyle::Suburb;
    uint32_t _seed = 1;
    hd::Color _ground_color = hd::Color::white();
    /// A runner's height and a margin: how far the ground lies below the respawn height at least.
    static constexpr float kFallClearance = 2.5f;
    /// The ground's height (below the course, so gaps in it read as drops); never above the
    /// settings' RespawnHeight - kFallClearance.
    float _ground_y = -4.0f;
    /// Props stand between these distances either side of the course's centre line...
    float _near = 16.0f;
    float _far = 70.0f;
    /// ... from a little behind the start to this far along the course.
    float _length = 420.0f;

    void Awake() override;
};
