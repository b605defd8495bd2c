#include "level/camera/MainCameraController.h"

#include <algorithm>

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/routine/Wait.h"
#include "level/settings/GameConstant.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

using NUK::Co;
using NUK::Routine;
using NUK::TweenUtility;

namespace {
constexpr float kSweepOutSeconds = 1.0f;   // start to goal
constexpr float kSweepBackSeconds = 3.0f;  // goal back to the start, while the count runs
constexpr float kSweepPause = 0.25f;
}  // namespace

void MainCameraController::Awake() {
    if (!_root_transform) _root_transform = transform();
    if (!_neck_transform) _neck_transform = transform()->Find("Neck");
    if (!_camera_transform && _neck_transform) _camera_transform = _neck_transform->Find("MainCamera");
    if (_tweens.empty()) _tweens = TweenUtility::GetTweens(gameObject(), "", true);
}

void MainCameraController::OnCloned(const hd::CloneMap& map) {
    map.Remap(_root_transform);
    map.Remap(_neck_transform);
    map.Remap(_camera_transform);
    map.Remap(_look_at_transform);
    for (auto& t : _tweens) map.Remap(t);
    _is_follow = false;
    _follow_routine.reset();
}

void MainCameraController::MoveRoot(hd::Vector3 p) {
    if (hd::Transform* root = _root_transform.get()) root->setPosition(p);
}

void MainCameraController::StopFollow() {
    // Clearing the flag alone would leave the old routine running beside the next one (which
    // then sets the flag again), and the camera would close in twice as fast.
    _is_follow = false;
    if (_follow_routine) Co::End(_follow_routine);
    _follow_routine.reset();
}

void MainCameraController::LookAt(hd::Transform* target) {
    if (target) _look_at_transform = target;
}

void MainCameraController::Fixed(hd::Transform* target) {
    StopFollow();
    LookAt(target);
    if (target) MoveRoot(target->position());
}

void MainCameraController::FollowCamera(hd::Transform* target) {
    StopFollow();
    LookAt(target);
    _is_follow = true;
    _follow_routine = Co::Run(FollowRoutine(), Co::eType::Update, gameObject());
}

Routine MainCameraController::FollowRoutine() {
    // Its first step is the move of the frame it starts in.
    for (;;) {
        hd::Transform* target = _look_at_transform.get();
        hd::Transform* root = _root_transform.get();
        if (!_is_follow || !target || !root) break;
        // An exponential approach: a fixed share of the distance left each frame.
        const float k = std::min(1.0f, GameConstant::settings().CameraFollowLerpTime * hd::Time::deltaTime());
        root->setPosition(hd::Vector3::Lerp(root->position(), target->position(), k));
        co_yield nullptr;
    }
    _is_follow = false;
}

void MainCameraController::SetTitle(hd::Transform* start_pos) {
    Fixed(start_pos);
    Co::Run(TweenUtility::PlayWhileEnd(_tweens, "to_title"), Co::eType::Update, gameObject());
}

void MainCameraController::TitleToMatching() {
    TweenUtility::Play(_tweens, "title_to_matching");
}

void MainCameraController::TitleToSkinSelect() {
    TweenUtility::Play(_tweens, "title_to_skinselect");
}

void MainCameraController::SkinSelectToTitle() {
    TweenUtility::Play(_tweens, "title_to_skinselect", true);
}

Routine MainCameraController::StartProduction(ProductionPoints points, Routine count_routine, bool is_skip) {
    // The driver runs this routine from its own object, so the rig may be gone at any resume.
    const hd::Ref<MainCameraController> self(this);
    hd::Transform* start = points.start.get();
    hd::Transform* goal = points.goal.get();
    Fixed(start);
    if (is_skip || !start || !goal) {
        // No sweep: the views jump to where the show would have left them.
        if (count_routine) Co::Run(count_routine);
        TweenUtility::Reset(_tweens, "title_to_matching", true, true);
        TweenUtility::Reset(_tweens, "matching_to_start", true, true);
        TweenUtility::Reset(_tweens, "start_to_ingame", true, true);
        co_return;
    }
    // The points stay put for the stage's life; read them once.
    const hd::Vector3 from = start->position();
    const hd::Vector3 far_end = goal->position() + points.goal_offset;
    const hd::Vector3 back = from + points.start_offset;

    TweenUtility::Play(_tweens, "matching_to_start");
    for (float t = 0.0f; t <= kSweepOutSeconds; t += hd::Time::deltaTime()) {
        MoveRoot(hd::Vector3::Lerp(from, far_end, t / kSweepOutSeconds));
        co_yield nullptr;
        if (!self) co_return;
    }
    co_yield NUK::Wait::Seconds(kSweepPause);
    if (!self) co_return;

    if (count_routine) Co::Run(count_routine);
    TweenUtility::Play(_tweens, "start_to_ingame");
    for (float t = 0.0f; t <= kSweepBackSeconds; t += hd::Time::deltaTime()) {
        MoveRoot(hd::Vector3::Lerp(far_end, back, t / kSweepBackSeconds));
        co_yield nullptr;
        if (!self) co_return;
    }
    co_yield NUK::Wait::Seconds(kSweepPause);
}

void MainCameraController::PlayNoramlGoalLookProduction(float duration) {
    TweenUtility::SetDuration(_tweens, duration, "normal_goal_look");
    TweenUtility::Play(_tweens, "normal_goal_look");
}

void MainCameraController::PlayNormalGoalProduction() {
    TweenUtility::Play(_tweens, "normal_goal");
    TweenUtility::Play(_tweens, "goal");
}

void MainCameraController::GoalProduction() {
    TweenUtility::Play(_tweens, "goal");
}

void MainCameraController::StopGoalProduction() {
    TweenUtility::Reset(_tweens, "goal", false, true);
    TweenUtility::Pause(_tweens, "normal_goal");
    TweenUtility::Reset(_tweens, "start", false, true);
}
