#pragma once
#include <vector>

#include "framework/routine/IRoutine.h"
#include "level/stage/StageController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hd {
class Camera;
class GameObject;
}  // namespace hd

/// Shows one stage from the stage bundle in its map environment, with the helicopter at the goal
/// and a camera flying over the course: a look from the title view at the start (with the title
/// logo), then along the course's own path to the goal, and round again.
/// Space pauses, the up and down arrows change the speed, R starts over. Zombies stand as plain
/// zombie rigs. Nothing of the player's progress is read or written.
class StageViewer final : public hd::ComponentT<StageViewer> {
public:
    static constexpr float kSpeed = 8.0f;  // units a second along the course
    static constexpr float kTitleHold = 2.0f;
    static constexpr float kGoalHold = 2.0f;
    static constexpr const char* kZombieRig = "anim/rigs/Zombie.json";
    static constexpr const char* kHelicopterName = "Hellicopter";

    /// The light, the camera "MainCamera" and the viewer for stage `number` (a bonus stage with
    /// `is_bonus`); the stage loads over the next frames.
    static StageViewer* BuildScene(int number, bool is_bonus);

    int number = 1;
    bool is_bonus = false;

    /// The stage once loaded (null before, or when not even stage 1 loads).
    StageController* stage() const { return _stage.get(); }
    /// The load has finished (the stage may still be missing: then stage() is null).
    bool ready() const { return _ready; }
    float courseLength() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    /// Distance along the course at the path point nearest to world z.
    float DistanceNear(float z) const;
    /// Moves the fly-over there at once, past the title view.
    void JumpTo(float distance);
    /// Holds the fly-over where it is (as Space does) or lets it go on.
    void SetPaused(bool paused) { _paused = paused; }

    void Start() override;
    void LateUpdate() override;

private:
    NUK::Routine Load();
    void OnLoaded(StageController* stage);
    void DressZombies();
    /// Back to the title view at the start.
    void Restart();
    hd::Vector3 PointAt(float distance) const;
    /// Behind and above a course point, high enough to see over what stands in the view ahead.
    hd::Vector3 FollowEye(hd::Vector3 point) const;
    void Place(hd::Vector3 eye, hd::Vector3 target, bool snap);

    hd::Ref<StageController> _stage;
    hd::Ref<hd::Camera> _camera;
    std::vector<hd::Vector3> _path;
    std::vector<float> _lengths;  // along the path up to each point
    struct Obstacle {
        float z0, z1, top;
    };
    std::vector<Obstacle> _obstacles;
    bool _ready = false;
    bool _paused = false;
    float _speed_factor = 1.0f;
    float _clock = 0.0f;  // seconds since the fly-over (re)started
    float _distance = 0.0f;
    float _goal_clock = 0.0f;  // seconds spent at the goal
    hd::Vector3 _eye;
};
