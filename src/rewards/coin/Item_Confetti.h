#pragma once
#include "framework/routine/IRoutine.h"
#include "platform/core/CloneMap.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/ParticleSystem.h"

/// A confetti burst over a reward ("Item_Confetti" in the resource pack, an overlay canvas of its
/// own): its emitter (the first particle system below it unless set) and the object it shows (its
/// own unless set). Without an emitter it does nothing. Main-thread only.
class Item_Confetti : public hd::ComponentT<Item_Confetti> {
public:
    static constexpr const char* kFileName = "Item_Confetti";
    /// Seconds PlayWhileEnd lets the emitter run.
    static constexpr float kPlaySeconds = 1.0f;

    /// The item of the resource pack; null when the pack has none.
    static Item_Confetti* Rent();

    /// Shows the object and starts the emitter.
    void Play();
    /// Play, a second of confetti, then Stop(false); at once without an emitter.
    NUK::Routine PlayWhileEnd();
    /// Stops emitting (pieces in the air finish); with is_clear also clears them and hides the object.
    void Stop(bool is_clear);

    hd::ParticleSystem* particle() const { return _particle.get(); }
    void setParticle(hd::ParticleSystem* particle) { _particle = particle; }
    void setTarget(hd::GameObject* target) { _target = target; }

    void Awake() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    hd::GameObject* Target();

    hd::Ref<hd::ParticleSystem> _particle;
    hd::Ref<hd::GameObject> _target;
    bool _looked_up = false;
};
