#pragma once
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace hd {
class Transform;
}

/// The main camera rig: the root (what moves) › "Neck" › "MainCamera". The level driver and the
/// goal walk move it between fixed views by the rig's tween groups, sweep it over the course
/// before the start count, and make it follow a target during the race. Main-thread only.
class MainCameraController final : public hd::ComponentT<MainCameraController> {
public:
    /// The title view's camera size, for the title screen.
    static constexpr float TITLE_CAMERA_SIZE = 80.0f;

    /// What the start show sweeps over: the stage's start and goal points and its camera offsets.
    /// The stage controller (level/stage) fills it; the camera layer sits below the stage.
    struct ProductionPoints {
        hd::Ref<hd::Transform> start;
        hd::Ref<hd::Transform> goal;
        hd::Vector3 start_offset;
        hd::Vector3 goal_offset;
    };

    /// Fixed on the start point, then plays "to_title" (not waited for).
    void SetTitle(hd::Transform* start_pos);
    void TitleToMatching();
    /// The start show: a sweep from the start to the goal and back, the count routine started on
    /// the way back. With skip, no sweep: the count starts at once and the views jump to their end.
    NUK::Routine StartProduction(ProductionPoints points, NUK::Routine count_routine, bool is_skip);
    /// Ends any following, then approaches the target each frame by CameraFollowLerpTime × frame
    /// time of the distance left, until following stops or the target is gone.
    void FollowCamera(hd::Transform* target);
    /// Ends any following and puts the root on the target at once.
    void Fixed(hd::Transform* target);
    /// Stores the target (a null one is ignored).
    void LookAt(hd::Transform* target);
    void TitleToSkinSelect();
    void SkinSelectToTitle();
    /// "normal_goal_look" over `duration` seconds (the winner's walk).
    void PlayNoramlGoalLookProduction(float duration);
    void PlayNormalGoalProduction();
    /// The bonus stage's goal view.
    void GoalProduction();
    /// Back from the goal views, before the next stage is set up.
    void StopGoalProduction();

    bool isFollow() const { return _is_follow; }
    hd::Transform* lookAtTransform() const { return _look_at_transform.get(); }
    hd::Transform* rootTransform() const { return _root_transform.get(); }
    hd::Transform* cameraTransform() const { return _camera_transform.get(); }
    const NUK::TweenList& tweens() const { return _tweens; }

    void Awake() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    void StopFollow();
    NUK::Routine FollowRoutine();
    void MoveRoot(hd::Vector3 p);

    hd::Ref<hd::Transform> _root_transform;
    hd::Ref<hd::Transform> _neck_transform;
    hd::Ref<hd::Transform> _camera_transform;
    hd::Ref<hd::Transform> _look_at_transform;
    bool _is_follow = false;
    NUK::Routine _follow_routine;
    NUK::TweenList _tweens;
};
