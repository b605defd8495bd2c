/*
 * Swaps the materials of walls hit by a ray from a watched point toward the camera, and swaps them
 * back later. Each physics step casts the ray, adds newly hit walls to _blocking_objects with the
 * material they wore, then lets Release restore and drop those not hit this time. Only walls whose
 * shared material is listed in _change_materials take part.
 */
#include "level/camera/CameraBlockingRayCaster.h"

#include <algorithm>

#include "framework/screen/CameraHolder.h"
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"

void CameraBlockingRayCaster::Start() {
    _blocking_objects.reserve(4);
    _collision_layer = kBlockingLayers;
}

void CameraBlockingRayCaster::OnCloned(const hd::CloneMap& map) {
    map.Remap(_transform);
    map.Remap(_camera_transform);
    // The copied entries describe walls that the source component swapped and will restore, so
    // they are dropped without touching any renderer.
    _blocking_objects.clear();
}

const CameraBlockingRayCaster::ChangeMaterialInfo* CameraBlockingRayCaster::FindPair(
    const hd::Material* default_material) const {
    // Compares by address: a renderer with its own copy of a listed material finds no pair. The
    // first match wins.
    for (const ChangeMaterialInfo& info : _change_materials)
        if (info.defaultMateiral.get() == default_material) return &info;
    return nullptr;
}

void CameraBlockingRayCaster::FixedUpdate() {
    if (!_camera_transform)
        if (hd::Camera* camera = NUK::CameraHolder::instance()->GetCamera("MainCamera"))
            _camera_transform = camera->transform();
    const hd::Transform* watched = _transform.get();
    const hd::Transform* camera = _camera_transform.get();
    if (!watched || !camera) return;

    const hd::Vector3 d = (camera->position() - watched->position()).normalized();
    // Starts one unit from the watched point. With that point at the origin and the camera along
    // z, the ray covers z 1 to 21.
    const std::vector<hd::RaycastHit> hits =
        hd::Physics::RaycastAll(watched->position() + d, d, kRayLength, _collision_layer);
    std::vector<hd::Collider*> hit_colliders;
    hit_colliders.reserve(hits.size());
    for (const hd::RaycastHit& hit : hits) {
        hd::Collider* collider = hit.collider;
        if (!collider) continue;
        // Noted before the tests below, so that walls already swapped count as hit and Release
        // keeps them.
        hit_colliders.push_back(collider);
        const bool known =
            std::any_of(_blocking_objects.begin(), _blocking_objects.end(),
                        [collider](const BlockingInfo& b) { return b.collider.get() == collider; });
        // A known wall now wears the see-through material, which must not be recorded as its
        // original.
        if (known) continue;
        auto* renderer = collider->gameObject()->GetComponentInChildren<hd::MeshRenderer>();
        if (!renderer) continue;
        const std::shared_ptr<hd::Material> original = renderer->sharedMaterial();
        const ChangeMaterialInfo* pair = FindPair(original.get());
        if (!pair) continue;
        renderer->setSharedMaterial(pair->transparentMaterial);
        // The see-through shader fades in from the moment the first wall went see-through.
        if (_blocking_objects.empty())
            hd::Shader::SetGlobalFloat("_TransparentTime", hd::Shader::GetGlobalVector("_Time").y);
        // Added after the empty test above, so that only the first wall sets the start time.
        _blocking_objects.push_back({collider, renderer, original});
    }
    // Runs even when nothing was hit, which is what restores the last walls.
    Release(hit_colliders);
}

void CameraBlockingRayCaster::Release(const std::vector<hd::Collider*>& hit) {
    // Restores and removes in one pass. A collider that is gone counts as not hit, and a renderer
    // that is gone has nothing to restore.
    std::erase_if(_blocking_objects, [&hit](const BlockingInfo& b) {
        hd::Collider* collider = b.collider.get();
        if (collider && std::find(hit.begin(), hit.end(), collider) != hit.end()) return false;
        if (hd::Renderer* renderer = b.renderer.get()) renderer->setSharedMaterial(b.original);
        return true;
    });
}
