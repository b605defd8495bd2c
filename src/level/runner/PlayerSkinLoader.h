#pragma once
#include <string>

#include "level/runner/CharacterRagdollAnimatorController.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"

class SystemSaveData;

/// The player's runner model for its skin, for the race and for the skin list's preview: the
/// rig "Skin_NN" (NN the skin's two-digit resource id) rented from the resource pack and set up
/// on the runner. A model is swapped only when the resource id changes. Main-thread only.
class PlayerSkinLoader {
public:
    /// Played on the runner when the skin list swaps its model (O_NormalHit).
    static constexpr int kSwapEffect = 12;
    static constexpr hd::Vector3 kSwapEffectOffset{0.0f, 0.6f, 0.0f};

    /// Models hang on `runner` and go on its `layer`.
    PlayerSkinLoader(hd::Transform* runner, int layer) : _runner(runner), _layer(layer) {}

    /// The skin the race wears: `skin_id`, or when it is 0 or less the record's chara_skinId (one
    /// of 0 or less is stored as 1 first). A skin the loaded skin table lacks (a stale saved id)
    /// is worn as skin 1, logged; the record keeps its id.
    static int RaceSkinId(int skin_id, SystemSaveData& record);
    /// Sets up the skin's model on the runner unless the loaded one has its resource id; the
    /// model it replaces is un-darkened and goes back to the pack. True when swapped. When the
    /// pack has no such model, the loaded one stays (logged).
    bool LoadModel(int skin_id, const SystemSaveData& record);
    /// The skin list's preview of `skin_id` (0 or less: the worn one): the model as LoadModel
    /// sets it, with the swap effect when swapped and `play_effect`; dark when the record does
    /// not own the skin. Returns whether the model was swapped.
    bool ChangeSkinUI(int skin_id, bool play_effect, const SystemSaveData& record);

    /// The layer models are set up on from now on (a computer runner's changes with its slot).
    void setLayer(int layer) { _layer = layer; }
    /// The loaded model, or null.
    CharacterRagdollAnimatorController* rig() const { return _rig.get(); }
    /// "Skin_" and the resource id in two digits.
    static std::string ModelName(int resource_id);

private:
    /// `skin_id`, or 1 (logged) when the loaded skin table has no such row.
    static int KnownSkin(int skin_id);

    hd::Ref<hd::Transform> _runner;
    int _layer;
    hd::Ref<CharacterRagdollAnimatorController> _rig;
};
