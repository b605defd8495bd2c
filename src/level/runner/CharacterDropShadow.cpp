/*
 * Projects the runner's position along the shared light direction onto y = 0 and lays the shadow
 * quad there. LateUpdate looks for the light while the direction's y is zero, then shows or hides
 * the quad through SetShadowVisible, which remembers its last setting to avoid touching the
 * renderers each frame. Cloning remaps both transforms and forgets that setting.
 */
#include "level/runner/CharacterDropShadow.h"

#include <vector>

#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/render/Renderer.h"

hd::Vector3 CharacterDropShadow::_light_direction;
const bool CharacterDropShadow::kReset =
    hd::ProcessState::Add("level/runner/CharacterDropShadow", [] { _light_direction = hd::Vector3::zero(); });

void CharacterDropShadow::LateUpdate() {
    if (!_shadow_transform) return;
    if (_light_direction.y == 0.0f)
        if (const hd::GameObject* light = hd::GameObject::Find("Directional Light"))
            _light_direction = light->transform()->forward();
    const hd::Vector3 l = _light_direction.normalized();
    // p.y / -l.y is the ray's length down to the ground; a light too flat (or none) has no
    // meeting point worth drawing.
    const bool lit = l.y < -kMinDownward;
    SetShadowVisible(lit);
    if (!lit) return;
    const hd::Transform* target = _target_transform ? _target_transform.get() : transform();
    const hd::Vector3 p = target->position();
    // From height 2 with l.y = -0.8 the ray is 2.5 long; stopping 0.1 short leaves the quad 0.08
    // above the ground.
    _shadow_transform->SetPositionAndRotation(p + l * (p.y / -l.y - 0.1f), NoRotate());
}

void CharacterDropShadow::OnDisable() {
    if (_shadow_transform) SetShadowVisible(false);
}

void CharacterDropShadow::SetShadowVisible(bool visible) {
    if (_shown == static_cast<int>(visible)) return;
    _shown = visible;
    std::vector<hd::Renderer*> renderers;
    _shadow_transform->gameObject()->GetComponentsInChildren<hd::Renderer>(renderers, true);
    for (hd::Renderer* r : renderers) r->setEnabled(visible);
}

void CharacterDropShadow::OnCloned(const hd::CloneMap& map) {
    map.Remap(_target_transform);
    map.Remap(_shadow_transform);
    // Matches neither true nor false, so the copy's next call sets its own renderers.
    _shown = -1;
}
