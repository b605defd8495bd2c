#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "level/settings/GameConstant.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace hd {
class Animator;
class Collider;
class Material;
class Renderer;
class Rigidbody;
}  // namespace hd
class CharacterChainHit;
class CharacterDropShadow;

/// A runner's skin rig ("Skin_NN"): plays the runner's motions through animation triggers, tells
/// which state plays, switches between animation and ragdoll, darkens a skin that is not owned
/// and draws the invisible and invincible looks. Its look works on every part's renderer below
/// it (the blob shadow's excepted), in tree order. The rig starts animated. Main-thread only.
class CharacterRagdollAnimatorController final : public hd::ComponentT<CharacterRagdollAnimatorController> {
public:
    /// The climb animation's speed of the goal walk, which has no runner to ask.
    static constexpr float kFixedClimbSpeed = 3.15f;
    /// "_OutlineColor" and "_OutlineWidth".
    static int PROPETY_OUTLINE_COLOR();
    static int PROPETY_OUTLINE_WIDTH();

    /// Seconds of one turn of the invincible outline's colours.
    float _duration = 1.0f;

    /// Plays a motion by its trigger. Forced, it switches the ragdoll off first; unforced, it does
    /// nothing while the animation is off. Run00 sets "Speed" to 2; Climb and Climbed set
    /// "ClimbSpeed" to `climb_speed` (a runner passes its climbSpeed).
    void PlayMotion(GameConstant::eCharacterMotion motion, float climb_speed, bool force_play_motion);
    /// As above with the fixed climb speed.
    void PlayMotion(GameConstant::eCharacterMotion motion, bool force_play_motion) {
        PlayMotion(motion, kFixedClimbSpeed, force_play_motion);
    }
    /// Whether animation layer `layer_index` is blending between two states.
    bool IsAnimatorStateTransition(int layer_index) const;
    /// Whether the base layer plays the motion's state ("Base Layer.<motion>").
    bool IsPlayState(GameConstant::eCharacterMotion motion) const;

    /// On: the animation stops and the ragdoll bodies fall freely with their colliders (the
    /// died callback runs then); off: the bodies are kinematic again, their colliders off, their
    /// bones back in the rig's rest pose, and the animation runs. Chain-hit parts follow the
    /// ragdoll.
    void SetRagdollEnable(bool is_ragdoll);

    /// Attaches the rig to a runner on `layer`, at the runner's origin, for the race.
    void SetupPlayable(hd::Transform* parent, int layer);
    /// As SetupPlayable for a computer runner; `on_died_action` runs when the ragdoll goes on.
    void SetupSub(hd::Transform* parent, int layer, std::function<void()> on_died_action);
    /// Attaches the rig as a still preview (layers UI or System): other colliders off, their
    /// bodies kinematic, no blob shadow.
    void SetupUI(hd::Transform* parent, hd::Vector3 local_position, hd::Vector3 local_euler,
                 hd::Vector3 local_scale, GameConstant::eLayer layer);

    /// Tints every material with the settings' SkinDarkColor, or gives each back the colour it had.
    void SetColorDark(bool is_dark);
    /// The invisible look: every material slot shows the settings' outline-only material.
    void SetOnlyOutline(bool is_outline);
    /// The invincible look: a thick outline cycling through the hues.
    void SetOutline(bool is_outline);
    bool isOutline() const { return _is_outline; }

    /// The number in the rig's name ("Skin_07(Clone)" gives 7); 1 when there is none.
    int GetResourceId() const;
    /// Parses a rig name the way GetResourceId does.
    static int ResourceIdFromName(std::string_view name);

    hd::Animator* animator() const;
    /// The body velocity changes go to: the main one, else the first ragdoll body.
    hd::Rigidbody* mainRigidbody() const;
    hd::Transform* rightHandTransform() const { return _right_hand_transform.get(); }
    const std::vector<hd::Ref<hd::Rigidbody>>& ragdollBodies() const { return _ragdoll_bodies; }

    // Bound by the layout file (paths below the rig); what is left out is found in Awake.
    hd::Ref<hd::Animator> _animator;
    hd::Ref<hd::Rigidbody> _main_rigidbody;
    std::vector<hd::Ref<hd::Rigidbody>> _ragdoll_bodies;
    std::vector<hd::Ref<hd::Collider>> _ragdoll_collideres;
    std::vector<hd::Ref<hd::Collider>> _other_colliders;
    std::vector<hd::Ref<CharacterChainHit>> _chain_hitters;
    hd::Ref<hd::Transform> _right_hand_transform;

    void Awake() override;
    void Update() override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    struct SavedSlots {
        hd::Ref<hd::Renderer> renderer;
        std::vector<std::shared_ptr<hd::Material>> materials;
    };
    struct SavedColor {
        std::shared_ptr<hd::Material> material;
        hd::Color color;
    };
    struct SavedOutline {
        float width;
        hd::Color color;
    };

    void FindParts();
    void Attach(hd::Transform* parent, int layer, bool shadow);
    void SetOtherColliders(bool enable);
    void ResetLook();
    /// The rig's materials: the saved ones once saved, else every renderer's own copies.
    std::vector<std::shared_ptr<hd::Material>> Materials();
    void SaveMaterials();

    struct BonePlacement {
        hd::Vector3 position;
        hd::Quaternion rotation;
    };
    std::vector<BonePlacement> _ragdoll_rest;  // per ragdoll body, its bone's local placement
    bool _is_ragdoll = false;
    std::vector<hd::Ref<hd::Renderer>> _renderers;
    std::vector<hd::Ref<CharacterDropShadow>> _drop_shadows;
    std::vector<hd::Ref<hd::Transform>> _other_collider_transforms;
    std::vector<hd::Vector3> _other_collider_default_position;
    std::vector<hd::Vector3> _other_collider_default_eulerangles;
    std::vector<SavedColor> _default_material_color;  // one slot per darkened material
    std::vector<SavedSlots> _default_materials;
    std::vector<SavedOutline> _default_outline;  // per saved material, in order
    std::shared_ptr<hd::Material> _only_outline_material;
    bool _is_outline = false;
    bool _parts_found = false;
    std::function<void()> _on_died;
};
