#pragma once
#include "platform/core/CloneMap.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Graphic.h"

namespace hd {

/// Shows the particle system on its object as part of the widget tree: the system is simulated
/// here, in canvas units and in the widget order, instead of among the 3D objects.
class UIParticle : public ComponentT<UIParticle, Graphic> {
public:
    ParticleSystem* system() const { return _system.get(); }
    std::string textureKey() const override { return "particle"; }
    bool NeedsRebuild() const override { return true; }  // particles move every frame

    void Awake() override;
    void Update() override;
    void OnCloned(const CloneMap& map) override { map.Remap(_system); }

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    Ref<ParticleSystem> _system;
};

}  // namespace hd
