/*
 * Steps a particle system from the widget's own Update and draws each particle as one square quad.
 * Awake finds the system and disables it, so that it advances only through the Simulate call here.
 */
#include "platform/ui/UIParticle.h"

#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace hd {

void UIParticle::Awake() {
    if (!_system) _system = GetComponent<ParticleSystem>();
    ParticleSystem* ps = _system.get();
    if (!ps) return;
    // Off for the 3D pass; this widget steps and draws it.
    const bool play = ps->main.playOnAwake;
    ps->setEnabled(false);
    if (play) ps->Play(false);
}

void UIParticle::Update() {
    Graphic::Update();
    if (ParticleSystem* ps = _system.get()) ps->Simulate(Time::deltaTime());
}

void UIParticle::OnPopulateMesh(UIMesh& mesh) {
    const ParticleSystem* ps = _system.get();
    if (!ps) return;
    const bool world = ps->main.simulationSpace == eParticleSpace::World;
    // The renderer applies this widget's local-to-world matrix to the mesh, so world-space
    // particles are first brought into local space.
    const Matrix4x4 to_local = transform()->worldToLocalMatrix();
    for (const ParticleSystem::Particle& p : ps->particles()) {
        const Vector3 at = world ? to_local.MultiplyPoint3x4(p.position) : p.position;
        const float h = p.size * 0.5f;
        AddQuad(mesh, {at.x - h, at.y - h}, {at.x + h, at.y + h}, {0, 0}, {1, 1}, p.color * color());
    }
}

}  // namespace hd
