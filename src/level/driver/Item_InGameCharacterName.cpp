/*
 * Keeps a runner's name tag above the runner on the in-game canvas. Setup binds a runner and hides
 * the tag, Show fills in the name and holds it upright, and StartInGame lets it turn and clamp.
 * LateUpdate projects the runner's position to the screen, has Place work out where the tag goes,
 * and applies that to the transform. Visibility lives in the active state of _root, which isShown
 * reads back.
 */
#include "level/driver/Item_InGameCharacterName.h"

#include <algorithm>

#include "framework/screen/CameraHolder.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextGraphic.h"

namespace {

// The central area a race tag may stand in, and the band it is clamped to outside it.
constexpr float kLeft = -0.45f, kRight = 0.45f, kBottom = -0.4f, kTop = 0.35f;
// Narrower than the central area sideways, so a tag crossing x = 0.45 steps in to 0.4, while one
// at x = 0.42 stays where it is.
constexpr float kClamp = 0.4f;
constexpr float kTurnRate = 10.0f;

}  // namespace

Item_InGameCharacterName::Placement Item_InGameCharacterName::Place(hd::Vector2 screen, bool behind_camera,
                                                                    bool upright) {
    float x = screen.x, y = screen.y;
    if (behind_camera && y > 0.0f) {
        x = -x;
        y = -y;
    }
    Placement placement;
    if (!upright && (x < kLeft || x > kRight || y < kBottom || y > kTop)) {
        // Taken before the clamp, so the angle follows the real offset from the centre. The tag's
        // up side faces the centre: at (0.8, 0) it turns to the left and is then placed at (0.4,
        // 0).
        placement.rotation = hd::Quaternion::FromToRotation(hd::Vector3::up(), hd::Vector3{-x, -y, 0.0f});
        x = std::clamp(x, -kClamp, kClamp);
        y = std::clamp(y, -kClamp, kClamp);
    }
    placement.position = {x, y};
    return placement;
}

void Item_InGameCharacterName::OnCloned(const hd::CloneMap& map) {
    map.Remap(_root);
    map.Remap(_canvas);
    map.Remap(_transform);
    map.Remap(_name_text);
    map.Remap(_first_icon);
}

void Item_InGameCharacterName::Initialize() {
    if (NUK::CameraHolder::IsAvailable()) _camera = NUK::CameraHolder::instance()->GetCamera("MainCamera");
    SetShown(false);
}

void Item_InGameCharacterName::Setup(Character* character) {
    _character = character;
    SetShown(false);
}

void Item_InGameCharacterName::Show() {
    _look_to = hd::Quaternion::identity();
    _is_look_rotation = true;
    if (_name_text && _character) _name_text->setText(_character->GetUserName());
    SetShown(true);
    SetFirst(false);
}

void Item_InGameCharacterName::StartInGame() {
    _is_look_rotation = false;
    SetShown(true);
}

void Item_InGameCharacterName::TearDown() {
    SetShown(false);
}

void Item_InGameCharacterName::SetFirst(bool is_first) {
    if (_first_icon) _first_icon->SetActive(is_first);
}

bool Item_InGameCharacterName::isFirst() const {
    return _first_icon && _first_icon->activeSelf();
}

bool Item_InGameCharacterName::isShown() const {
    return _root && _root->activeSelf();
}

void Item_InGameCharacterName::SetShown(bool shown) {
    if (_root) _root->SetActive(shown);
}

void Item_InGameCharacterName::LateUpdate() {
    if (!_character) {
        SetShown(false);
        return;
    }
    hd::Camera* camera = _camera ? _camera.get() : hd::Camera::main();
    if (!camera || !_transform || !isShown()) return;
    const hd::Vector3 anchor = _character->GetPosition() + GameConstant::settings().NamePositionDelta;
    const hd::Vector3 screen = camera->WorldToScreenPoint(anchor);
    const float width = static_cast<float>(std::max(camera->pixelWidth(), 1));
    const float height = static_cast<float>(std::max(camera->pixelHeight(), 1));
    // Compares world z only, so it fits a camera that looks towards +z.
    const bool behind = anchor.z < camera->transform()->position().z;
    const Placement placement =
        Place({screen.x / width - 0.5f, screen.y / height - 0.5f}, behind, _is_look_rotation);
    _look_to = placement.rotation;
    const hd::Vector2 size = _canvas ? _canvas->rect().size() : hd::Vector2{width, height};
    _transform->setAnchoredPosition({placement.position.x * size.x, placement.position.y * size.y});
    // A frame covers part of the remaining turn, 0.2 of it at a frame time of 0.02 s, so the tag
    // eases round instead of snapping.
    _transform->setLocalRotation(
        hd::Quaternion::Slerp(_transform->localRotation(), _look_to, hd::Time::deltaTime() * kTurnRate));
}
