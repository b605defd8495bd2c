/*
 * Runs a menu's life: configuration, binding to a camera, and the opening and closing animations.
 * Initialize must run before the first Open, because it fills the tween list that both animations
 * play. The two stored routines tell whether an animation is running, while the object's active
 * flag tells whether the menu is open.
 */
#include "framework/menu/MenuBase.h"

#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/screen/CameraHolder.h"
#include "platform/app/EventLog.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace NUK {
namespace {

// Reported as {"event":"menu","name":"Canvas_Policy","open":true}.
void ReportMenu(const hd::GameObject* go, bool open) {
    std::string_view name = go->name();
    // Seven is the length of "(Clone)", so "Canvas_Policy(Clone)" is reported as "Canvas_Policy".
    if (name.ends_with("(Clone)")) name.remove_suffix(7);
    hd::EventLog::Emit("menu", {{"name", std::string(name)}, {"open", open}});
}

}  // namespace

void MenuBase::Awake() {
    if (!_configured) Reset();
}

void MenuBase::Reset() {
    _configured = true;
    if (_camera_name.empty()) _camera_name = "MainCamera";
    // A mask that was set beforehand is kept, and the search below is skipped.
    if (_input_mask) return;
    if (hd::Transform* mask = gameObject()->transform()->Find("Mask"))
        _input_mask = mask->gameObject()->GetComponent<hd::BlockingGraphic>();
    if (!_input_mask) {
        // Below the root only: the root's own graphic would cover what the menu shows.
        hd::Transform* root = gameObject()->transform();
        for (int i = 0; i < root->childCount() && !_input_mask; ++i)
            _input_mask = root->GetChild(i)->gameObject()->GetComponentInChildren<hd::BlockingGraphic>(true);
    }
}

Routine MenuBase::Initialize() {
    // Initialize can come before Awake, since a menu object may still be inactive; the camera name
    // is needed just below.
    if (!_configured) Reset();
    _canvas = GetComponent<hd::Canvas>();
    hd::Camera* camera = !_camera_name.empty() && CameraHolder::IsAvailable()
                             ? CameraHolder::instance()->GetCamera(_camera_name)
                             : nullptr;
    if (camera && _canvas) {
        _canvas->setCameraName(_camera_name);
        // The plane must lie beyond the near clip plane to be drawn: a near plane of 0.3 puts the
        // canvas at 0.4.
        if (_allocate_to_camera_nearclip) _canvas->setPlaneDistance(camera->nearClipPlane + 0.1f);
    }
    _tweens = TweenUtility::GetTweens(gameObject());
    TweenUtility::Pause(_tweens);
    co_return;
}

bool MenuBase::isOpen() const {
    return gameObject()->activeSelf();
}
bool MenuBase::isOpening() const {
    return Co::IsRun(_opening);
}
bool MenuBase::isClosing() const {
    return Co::IsRun(_closing);
}
bool MenuBase::isOpenWithoutClosing() const {
    return isOpen() && !isClosing();
}

Routine MenuBase::Open() {
    // A menu that is closing counts as open, yet opening it again must win over the close.
    if (isOpenWithoutClosing() || isOpening()) co_return;
    // Ending the animation also abandons the Close that waits on it, so its deactivation cannot
    // hide the menu being reopened.
    if (isClosing()) Co::End(_closing);
    // A menu caught while closing is still active, so it is neither activated nor reported a
    // second time.
    if (!isOpen()) {
        gameObject()->SetActive(true);
        ReportMenu(gameObject(), true);
    }
    _opening = TweenUtility::PlayWhileEnd(_tweens, "in");
    co_yield _opening;
}

Routine MenuBase::Close() {
    if (!isOpen() || isClosing()) co_return;
    if (isOpening()) Co::End(_opening);
    _closing = TweenUtility::PlayWhileEnd(_tweens, "out");
    co_yield _closing;
    // Deactivation waits for the "out" group, which would otherwise not be seen.
    gameObject()->SetActive(false);
    ReportMenu(gameObject(), false);
}

void MenuBase::SetBlockInput(bool is_block) {
    if (_input_mask) _input_mask->setRaycastTarget(is_block);
}

bool MenuBase::IsBlockInput() const {
    return _input_mask && _input_mask->raycastTarget();
}

}  // namespace NUK
