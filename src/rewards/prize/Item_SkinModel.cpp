/*
 * Rents a runner model for a skin and draws it with its own camera over the widget's rectangle.
 * SetSkin swaps the rig and measures it, while LateUpdate decides each frame whether the stage is
 * up, turns the model and places the camera through Frame. The stage is a separate object and not
 * a child of the widget, so OnDisable and OnDestroy have to hide and remove it. A rig that leaves
 * goes through Clear, which restores its colour before handing it back.
 */
#include "rewards/prize/Item_SkinModel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/save/SaveDataHolder.h"
#include "framework/menu/ResourcePack.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/runner/PlayerSkinLoader.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace {

constexpr float kFieldOfView = 30.0f;
/// Room around the model, so a dance's swung arm stays in the picture.
constexpr float kMargin = 1.08f;

const SystemSaveData& Record() {
    return SaveDataHolder::instance()->system_data;
}

// A skin the record does not list counts as not owned, just like one listed but still locked.
bool Owns(int skin_id) {
    // Looked up without FindSkin, which would add the skin to the record.
    const auto& skins = Record().skinList;
    return std::any_of(skins.begin(), skins.end(), [&](const SaveData_Skin& s) { return s.id == skin_id && s.isOpen; });
}

// Destroys the model when there is no pack or the pack does not take it, so it is not left behind
// without an owner.
void GiveBack(hd::GameObject* model) {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    if (!pack || !pack->Return(model)) hd::Destroy(model);
}

}  // namespace

CharacterRagdollAnimatorController* Item_SkinModel::rig() const {
    return _rig.get();
}

hd::Camera* Item_SkinModel::camera() const {
    return _camera.get();
}

bool Item_SkinModel::isShown() const {
    return _rig && _stage && _stage->activeSelf();
}

// Built once and kept for later skins. It starts inactive; LateUpdate raises it after finding it a
// spot.
void Item_SkinModel::MakeStage() {
    if (_stage) return;
    hd::GameObject* stage = hd::GameObject::Create("SkinModelStage");
    stage->SetActive(false);
    _stage = stage;
    _turntable = hd::GameObject::Create("Turntable", stage->transform())->transform();
    hd::GameObject* eye = hd::GameObject::Create("Camera", stage->transform());
    hd::Camera* camera = eye->AddComponent<hd::Camera>();
    camera->overInterface = true;
    camera->clearFlags = hd::eCameraClearFlags::Depth;
    camera->cullingMask = 1u << static_cast<int>(GameConstant::eLayer::UI);
    camera->fieldOfView = kFieldOfView;
    camera->nearClipPlane = 0.1f;
    _camera = camera;
}

bool Item_SkinModel::SetSkin(int skin_id) {
    if (skin_id <= 0) {
        Clear();
        return true;
    }
    const int resource_id = Record().GetReourceIdFromMasterData(skin_id);
    // Skins that share a resource id keep the rig, its turn and its measurements; only the id and
    // the dark look can change.
    if (_rig && _rig->GetResourceId() == resource_id) {
        _skin_id = skin_id;
        UpdateLook();
        return true;
    }
    Clear();
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    const std::string name = PlayerSkinLoader::ModelName(resource_id);
    hd::GameObject* model = pack ? pack->Rent<hd::GameObject>(name) : nullptr;
    auto* rig = model ? model->GetComponent<CharacterRagdollAnimatorController>() : nullptr;
    if (!rig) {
        // The pack had a model of that name but it carries no controller, so it is returned before
        // failing.
        if (model) GiveBack(model);
        hd::Log::Error("skin", "no runner model {} for skin {}; the prize shows none", name, skin_id);
        return false;
    }
    MakeStage();
    rig->SetupUI(_turntable.get(), hd::Vector3::zero(), hd::Vector3::zero(), hd::Vector3::one(),
                 GameConstant::eLayer::UI);
    _rig = rig;
    _skin_id = skin_id;
    _angle = kFacingAngle;
    // The turn left by the previous model is undone first, as the bounds below are read in the
    // turntable's space.
    _turntable->setLocalRotation(hd::Quaternion::identity());

    // Measured unturned, about the turntable's axis, so any turn stays inside the picture.
    std::vector<hd::Renderer*> parts;
    model->GetComponentsInChildren<hd::Renderer>(parts, true);  // the stage is not up yet
    float low = 0.0f, high = 0.0f, radius = 0.0f;
    bool any = false;
    for (const hd::Renderer* part : parts) {
        if (!part->enabled()) continue;
        const hd::Bounds b = part->bounds();
        const hd::Vector3 lo = _turntable->InverseTransformPoint(b.min());
        const hd::Vector3 hi = _turntable->InverseTransformPoint(b.max());
        low = any ? std::min(low, lo.y) : lo.y;
        high = any ? std::max(high, hi.y) : hi.y;
        // The widest reach from the axis on either side, in x or z, over the enabled parts.
        radius = std::max({radius, std::abs(lo.x), std::abs(hi.x), std::abs(lo.z), std::abs(hi.z)});
        any = true;
    }
    // Feet at 0 and head at 1.8 give a centre of 0.9 and a half height of 0.9. If nothing could be
    // measured, the values held so far stay in use.
    if (any && high > low) {
        _centre = {0.0f, (low + high) * 0.5f, 0.0f};
        _half_height = (high - low) * 0.5f;
        _radius = std::max(radius, 0.1f);
    }
    UpdateLook();
    return true;
}

void Item_SkinModel::Clear() {
    if (_rig) {
        // The pack may rent this rig out again, so it must not go back dark. Resetting _is_dark
        // below matches that, since UpdateLook acts only on a change.
        _rig->SetColorDark(false);
        GiveBack(_rig->gameObject());
    }
    _rig = nullptr;
    _skin_id = 0;
    _is_dark = false;
    if (_stage) _stage->SetActive(false);
}

void Item_SkinModel::PlayMotion(GameConstant::eCharacterMotion motion) {
    if (_rig) _rig->PlayMotion(motion, true);
}

void Item_SkinModel::UpdateLook() {
    if (!_rig) return;
    const bool dark = !Owns(_skin_id);
    if (dark == _is_dark) return;
    _is_dark = dark;
    _rig->SetColorDark(dark);
}

// Tries the origin, then 50, 100 and so on to its right, until no other camera over the interface
// is within 25 of the spot. The test is a distance because a camera stands a few metres off its
// stage, not on it. Our own camera is left out, so a stage can take its old spot again.
void Item_SkinModel::TakeFreeSpot() {
    for (int k = 0;; ++k) {
        const hd::Vector3 spot = kStageOrigin + hd::Vector3::right() * (kStageSpacing * static_cast<float>(k));
        const auto& cameras = hd::Camera::allCameras();
        const bool taken = std::any_of(cameras.begin(), cameras.end(), [&](const hd::Camera* c) {
            return c != _camera.get() && c->overInterface &&
                   hd::Vector3::Distance(c->transform()->position(), spot) < kStageSpacing * 0.5f;
        });
        if (!taken) {
            _stage->transform()->setPosition(spot);
            return;
        }
    }
}

bool Item_SkinModel::IsCovered(const hd::Rect& screen_rect) const {
    hd::Canvas* own = gameObject()->GetComponentInParent<hd::Canvas>();
    // Only the centre point is tested, so a canvas that overlaps just an edge does not hide the
    // model. No hit at all counts as uncovered.
    const hd::Graphic* hit = hd::EventSystem::RaycastTopmost(screen_rect.center());
    if (!own || !hit || !hit->canvas()) return false;
    return hit->canvas()->rootCanvas()->sortingOrder() > own->rootCanvas()->sortingOrder();
}

bool Item_SkinModel::Visible(hd::Rect& screen_rect) const {
    if (!_rig || !_stage) return false;
    const auto* widget = dynamic_cast<const hd::RectTransform*>(transform());
    if (!widget) return false;
    // A screen-space canvas's world units are screen pixels.
    const auto corners = widget->GetWorldCorners();
    // Corners 0 and 2 are opposite; taking the smaller and larger of each keeps width and height
    // positive for a mirrored widget.
    const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
    const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
    screen_rect = {x0, y0, x1 - x0, y1 - y0};
    // Also keeps the height that Frame divides by away from zero.
    if (screen_rect.width < 1.0f || screen_rect.height < 1.0f) return false;
    if (hd::CanvasGroup::AlphaFor(gameObject()) < 0.5f) return false;
    return !IsCovered(screen_rect);
}

void Item_SkinModel::Frame(const hd::Rect& screen_rect) {
    const float width = static_cast<float>(std::max(hd::Screen::width(), 1));
    const float height = static_cast<float>(std::max(hd::Screen::height(), 1));
    hd::Camera* camera = _camera.get();
    // The camera takes its rectangle as fractions of the screen: 270 pixels starting at 405 on a
    // 1080 wide screen become 0.25 from 0.375.
    camera->rect = {screen_rect.x / width, screen_rect.y / height, screen_rect.width / width,
                    screen_rect.height / height};
    // The taller of the model's height and its turning width fills the rectangle.
    const float aspect = screen_rect.width / screen_rect.height;
    // The radius is divided by the aspect to turn a needed width into a height. Half height 0.9,
    // radius 0.5 and aspect 0.5 give max(0.9, 1.0) * 1.08 = 1.08, so the distance is 1.08 /
    // tan(15°) + 0.25, about 4.28. The extra half radius allows for parts nearer the camera, which
    // look larger.
    const float half = std::max(_half_height, _radius / aspect) * kMargin;
    const float distance = half / std::tan(kFieldOfView * 0.5f * hd::Mathf::Deg2Rad) + _radius * 0.5f;
    camera->transform()->setLocalPosition(_centre + hd::Vector3(0.0f, 0.0f, -distance));
    camera->transform()->setLocalRotation(hd::Quaternion::identity());
    camera->farClipPlane = distance + _radius * 2.0f + 1.0f;
    _turntable->setLocalRotation(hd::Quaternion::Euler(0.0f, _angle, 0.0f));
}

void Item_SkinModel::LateUpdate() {
    hd::Rect screen_rect;
    const bool visible = Visible(screen_rect);
    if (!_stage) return;
    // The spot is chosen before the stage goes up, and only on that change, so a visible stage
    // does not move.
    if (visible && !_stage->activeSelf()) TakeFreeSpot();
    if (_stage->activeSelf() != visible) _stage->SetActive(visible);
    if (!visible) return;
    // Unscaled time keeps the model turning while the game's time is stopped; the remainder keeps
    // the angle below 360.
    _angle = std::fmod(_angle + kTurnSpeed * hd::Time::unscaledDeltaTime(), 360.0f);
    // Checked on each visible frame, so a skin that becomes owned while on show loses its dark
    // look.
    UpdateLook();
    Frame(screen_rect);
}

void Item_SkinModel::OnDisable() {
    if (_stage) _stage->SetActive(false);
}

void Item_SkinModel::OnDestroy() {
    // The rig is returned first, as it stands on the turntable and would otherwise be destroyed
    // along with the stage.
    Clear();
    if (_stage) hd::Destroy(_stage.get());
}
