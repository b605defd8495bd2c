#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/routine/Co.h"
#include "framework/routine/IRoutine.h"
#include "framework/tween/TweenUtility.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"
#include "platform/render/ParticleSystem.h"

/// Plays one pooled visual effect by id: the resource pack's object "Eff<id, three digits>"
/// (particles and an animation, or else a tweened sprite group), placed under a parent or
/// following a node, and returned to the pack when it has finished. The animation is the first
/// ClipPlayer in the effect, playing its first clip. One player serves one play. Main-thread only.
///
///   if (auto fx = EffectPlayer::Create(303, nullptr, runner->position())) NUK::Co::Run(fx->Play());
class EffectPlayer : public std::enable_shared_from_this<EffectPlayer> {
public:
    /// The effect ids with names; callers may pass other ids too.
    enum class eEffect : int {
        None = 0,
        L_Music = 1,
        L_Talk_Right = 2,
        O_Exclamation = 3,
        L_Heart = 4,
        L_Sweat_Right = 5,
        L_PhoneBell = 6,
        O_SpecialHit = 11,
        O_NormalHit = 12,
        O_SmallHit = 13,
        L_Talk_Left = 102,
        L_Sweat_Left = 105,
        L_Sweat_Double = 106,
        Compete = 301,
        ReleaseCling = 303,
        Jump = 501,
        ShockWave = 502,
        SpeedUp = 503,
        Invisible = 504,
        SpeedDown = 505,
        Invincible = 506,
        Thunder = 507,
        SpeedUpPlayer = 513,
        InvisiblePlayer = 514,
        SpeedDownPlayer = 515,
        InvinciblePlayer = 516,
        Thunder_Sub = 517,
    };

    static constexpr std::string_view PREFIX = "Eff{0:000}";
    static constexpr hd::Vector3 LOCAL_SCALE_ONE{1.0f, 1.0f, 1.0f};
    static constexpr hd::Vector3 LOCAL_POSITION_ZERO{0.0f, 0.0f, 0.0f};

    /// The pooled object name of an id: 5 gives "Eff005", 303 "Eff303".
    static std::string PoolName(int effect_id);

    /// Rents the effect and places it: with is_child under `parent` (keeping its world scale when
    /// is_stay_world_scale), otherwise following `parent` if one is given; at `position` (an offset
    /// from the parent or the followed node), else at its origin. Null, logged, when the pack has
    /// no such effect or it has nothing to play (it then goes straight back). Its tweens play only
    /// when it has neither particles nor an animation.
    static std::shared_ptr<EffectPlayer> Create(int effect_id, hd::Transform* parent,
                                                std::optional<hd::Vector3> position = std::nullopt,
                                                bool is_child = false, bool is_stay_world_scale = false);
    static std::shared_ptr<EffectPlayer> Create(eEffect effect, hd::Transform* parent,
                                                std::optional<hd::Vector3> position = std::nullopt,
                                                bool is_child = false, bool is_stay_world_scale = false) {
        return Create(static_cast<int>(effect), parent, position, is_child, is_stay_world_scale);
    }

    /// Shows the effect, plays its parts to their end (following the node in the late phase) and
    /// returns the object. Does nothing while this player plays or once it has returned its object.
    NUK::Routine Play();
    /// Ends a looping effect: with is_immediately its particles vanish at once, otherwise they
    /// finish their lives first; its animation stops where it is; then the object goes back. Does
    /// nothing once it has gone back.
    NUK::Routine Stop(bool is_immediately);

    /// It holds its object, with particles, an animation or tweens to play.
    bool isPlayable() const;
    /// One of its parts still plays.
    bool isPlaying() const { return NUK::Co::IsRuns(_routine_list); }

    int effectId() const { return _effect_id; }
    /// The rented object; null once it has gone back to the pack (or was destroyed).
    hd::GameObject* gameObject() const { return _object.get(); }

private:
    EffectPlayer() = default;
    static NUK::Routine PlayRoutine(std::shared_ptr<EffectPlayer> self);
    static NUK::Routine StopRoutine(std::shared_ptr<EffectPlayer> self, bool is_immediately);
    static NUK::Routine Follow(std::shared_ptr<EffectPlayer> self);
    static NUK::Routine WhileAlive(hd::Ref<hd::ParticleSystem> particle);
    static NUK::Routine WhileAnimating(hd::Ref<hd::ClipPlayer> animation);
    void PlaceAtFollowed();
    /// Gives the object back to the pack and forgets it and its parts.
    void ReturnObject();

    int _effect_id = 0;
    hd::Ref<hd::GameObject> _object;
    hd::Ref<hd::ParticleSystem> _particle;
    hd::Ref<hd::ClipPlayer> _animation;
    NUK::TweenList _tweens;
    hd::Ref<hd::Transform> _follow_target;
    hd::Vector3 _local_position;
    std::vector<NUK::Routine> _routine_list;
    // Weak: the routine holds this player, and a handle here would keep both alive for ever.
    std::weak_ptr<NUK::IRoutine> _play;
};
