/*
 * Flies a camera along a loaded stage, over and over. BuildScene makes the light, camera and
 * viewer; Start runs Load, and OnLoaded turns the stage into a path, running lengths and obstacle
 * spans before Restart shows the title view. From then on LateUpdate advances a distance along the
 * course, PointAt turns it into a position, FollowEye lifts the eye over obstacles and Place sets
 * the camera. Until OnLoaded has set _ready, LateUpdate does nothing.
 */
#include "stageview/StageViewer.h"

#include <algorithm>
#include <cmath>

#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "level/stage/Hellicopter.h"
#include "level/stage/MapEnvironment.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLoader.h"
#include "level/stage/ZombieAllocation.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Palette.h"

namespace {

const hd::Vector3 kFollowOffset{0, 7.0f, -7.0f};
const hd::Vector3 kTitleOffset{0.75f, 3.0f, -6.5f};
constexpr float kLookAhead = 8.0f;

}  // namespace

StageViewer* StageViewer::BuildScene(int number, bool is_bonus) {
    auto* light = hd::GameObject::Create("Directional Light");
    light->transform()->setRotation(hd::Quaternion::Euler({50, -30, 0}));
    light->AddComponent<hd::Light>()->color = hd::Palette::Sun;
    auto* eye = hd::GameObject::Create("MainCamera");
    auto* camera = eye->AddComponent<hd::Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 400;
    auto* viewer = hd::GameObject::Create("StageViewer")->AddComponent<StageViewer>();
    viewer->number = number;
    viewer->is_bonus = is_bonus;
    viewer->_camera = camera;
    return viewer;
}

void StageViewer::Start() {
    NUK::Co::Run(Load(), NUK::Co::eType::Update, gameObject());
}

NUK::Routine StageViewer::Load() {
    StageChoice choice;
    choice.number = number;
    choice.is_bonus = is_bonus;
    co_yield StageLoader::Load(choice, nullptr, [this](StageController* stage, const StageChoice& chosen) {
        // The stage is set up before OnLoaded searches its children and asks for its start and
        // goal.
        if (stage) stage->Setup(chosen.number, chosen.is_bonus, chosen.bonus_row.get());
        OnLoaded(stage);
    });
}

void StageViewer::OnLoaded(StageController* stage) {
    _stage = stage;
    // Set even when loading failed: LateUpdate then still reads the pause and speed keys but stops
    // before anything that needs a stage.
    _ready = true;
    if (!stage) return;  // the loader has said why
    if (hd::Transform* path = stage->transform()->Find("Path"))
        for (int i = 0; i < path->childCount(); ++i) _path.push_back(path->GetChild(i)->position());
    // Without path points the course is the straight line from start to goal, and failing that a
    // single point at the stage itself, so Restart can rely on _path having a front.
    if (_path.empty() && stage->startTransform() && stage->goalTransform())
        _path = {stage->startTransform()->position(), stage->goalTransform()->position()};
    if (_path.empty()) _path = {stage->transform()->position()};
    // _lengths runs parallel to _path: legs of 10 and 5 give 0, 10, 15.
    _lengths.assign(1, 0.0f);
    for (size_t i = 1; i < _path.size(); ++i)
        _lengths.push_back(_lengths.back() + hd::Vector3::Distance(_path[i - 1], _path[i]));
    // Walls and raised ground along the course, which the eye rises over rather than looks into.
    std::vector<hd::Collider*> colliders;
    stage->gameObject()->GetComponentsInChildren<hd::Collider>(colliders, true);
    for (hd::Collider* c : colliders) {
        if (c->isTrigger()) continue;
        const hd::Transform* t = c->transform();
        // The collider is taken as a unit box scaled by its transform: centre z 20 and scale z 4
        // span 18 to 22.
        const hd::Vector3 centre = t->position(), half = t->lossyScale() * 0.5f;
        _obstacles.push_back({centre.z - half.z, centre.z + half.z, centre.y + half.y});
    }
    DressZombies();
    // The stage's environment (sky, light colour, music) and the helicopter waiting at the goal.
    MapEnvironment::Setup(stage->GetEnvironmentId());
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    if (Hellicopter* heli = pack ? pack->Rent<Hellicopter>(kHelicopterName) : nullptr;
        heli && stage->goalTransform())
        heli->Setup(stage->goalTransform()->position());
    Restart();
}

void StageViewer::Restart() {
    _clock = 0.0f;
    _distance = 0.0f;
    hd::Vector3 start = _path.front();
    hd::Quaternion rotation;
    _stage->TryGetPlayerStartPosition(start, rotation);
    Place(start + kTitleOffset, start + hd::Vector3(0.75f, 1.0f, 6.0f), true);
}

void StageViewer::DressZombies() {
    std::vector<ZombieAllocation*> zombies;
    _stage->gameObject()->GetComponentsInChildren<ZombieAllocation>(zombies, true);
    if (zombies.empty()) return;
    // The rig is loaded once and copied to the allocation points; copies at points with target
    // positions are set to walk.
    hd::LayoutResult rig = hd::LayoutLoader::Load(kZombieRig);
    if (!rig) return;  // logged by the loader; the points stay bare
    for (ZombieAllocation* z : zombies) {
        hd::GameObject* body = hd::Instantiate(*rig.root, z->transform(), false);
        if (auto* player = body->GetComponent<hd::ClipPlayer>(); player && !z->targetPositions.empty())
            player->playOnStart = "Walk";
    }
}

hd::Vector3 StageViewer::PointAt(float distance) const {
    if (_path.size() < 2) return _path.empty() ? hd::Vector3::zero() : _path.front();
    distance = std::clamp(distance, 0.0f, _lengths.back());
    // Finds the first length above the distance: with lengths 0, 10, 15 a distance of 12 gives i =
    // 2 and t = 0.4. The first length is 0 and the distance is not negative, so i is at least 1;
    // at the full length none lies above, hence the check below.
    const size_t i = std::upper_bound(_lengths.begin(), _lengths.end(), distance) - _lengths.begin();
    if (i >= _path.size()) return _path.back();
    const float span = _lengths[i] - _lengths[i - 1];
    const float t = span > 0.0f ? (distance - _lengths[i - 1]) / span : 0.0f;
    return _path[i - 1] + (_path[i] - _path[i - 1]) * t;
}

float StageViewer::DistanceNear(float z) const {
    size_t best = 0;
    for (size_t i = 0; i < _path.size(); ++i)
        if (std::abs(_path[i].z - z) < std::abs(_path[best].z - z)) best = i;
    return _lengths.empty() ? 0.0f : _lengths[best];
}

hd::Vector3 StageViewer::FollowEye(hd::Vector3 point) const {
    hd::Vector3 eye = point + kFollowOffset;
    // Obstacles count when they reach between the eye and 8 ahead of the point along z, whatever
    // their x. For a point at z 20 that is 13 to 28; a top of 6 lifts an eye at height 7 to 8.5.
    for (const Obstacle& o : _obstacles)
        if (o.z1 > eye.z && o.z0 < point.z + kLookAhead) eye.y = std::max(eye.y, o.top + 2.5f);
    return eye;
}

void StageViewer::JumpTo(float distance) {
    _distance = std::clamp(distance, 0.0f, courseLength());
    // Puts the clock past the title hold, so that LateUpdate carries on from here instead of
    // waiting.
    _clock = kTitleHold + 1.0f;
    Place(FollowEye(PointAt(_distance)), PointAt(_distance + kLookAhead) + hd::Vector3(0, 0.8f, 0), true);
}

// The share of the gap closed follows elapsed time, about 5% for a frame of 1/60 s, so the motion
// is alike at different frame rates. With snap the eye goes straight there; the target is not
// eased.
void StageViewer::Place(hd::Vector3 eye, hd::Vector3 target, bool snap) {
    if (!_camera) return;
    // Path points turn sharply at walls and lanes: the eye eases after them.
    _eye = snap ? eye : hd::Vector3::Lerp(_eye, eye, 1.0f - std::exp(-hd::Time::deltaTime() * 3.0f));
    hd::Transform* t = _camera->transform();
    t->setPosition(_eye);
    t->LookAt(target);
}

void StageViewer::LateUpdate() {
    if (!_ready) return;
    if (hd::Input::GetKeyDown(hd::eKeyCode::Space)) _paused = !_paused;
    if (hd::Input::GetKeyDown(hd::eKeyCode::UpArrow)) _speed_factor = std::min(_speed_factor * 2.0f, 8.0f);
    if (hd::Input::GetKeyDown(hd::eKeyCode::DownArrow)) _speed_factor = std::max(_speed_factor * 0.5f, 0.25f);
    if (!_stage) return;
    // Read before the pause test, so R also works while paused; the view then stays paused at the
    // title.
    if (hd::Input::GetKeyDown(hd::eKeyCode::R)) Restart();
    if (_paused) return;
    _clock += hd::Time::deltaTime();
    if (_clock < kTitleHold) return;  // the title view
    if (_distance >= courseLength()) {
        _goal_clock += hd::Time::deltaTime();
        if (_goal_clock > kGoalHold) Restart();
        return;
    }
    // Kept at 0 while moving, so the hold at the goal is counted from arrival.
    _goal_clock = 0.0f;
    _distance = std::min(courseLength(), _distance + kSpeed * _speed_factor * hd::Time::deltaTime());
    Place(FollowEye(PointAt(_distance)), PointAt(_distance + kLookAhead) + hd::Vector3(0, 0.8f, 0), false);
}
