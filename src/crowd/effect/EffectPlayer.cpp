/*
 * Plays a rented effect object once and gives it back to the resource pack. Create rents the
 * object and gathers its particles, clip player or tweens; PlayRoutine starts a routine for each
 * kind found and one that follows the target, and returns the object when they are done;
 * StopRoutine ends them early. These routines hold the player by shared_ptr, so it stays alive
 * even if the caller lets go of it. Once the object is returned, the player cannot be played
 * again.
 */
#include "crowd/effect/EffectPlayer.h"

#include <fmt/format.h>

#include "framework/menu/ResourcePack.h"
#include "framework/routine/Coroutine.h"
#include "platform/core/Log.h"

using NUK::Co;
using NUK::Routine;

namespace {
constexpr std::string_view kTag = "Effect";
}

// Pads the id to at least three digits: 7 gives "Eff007", 1234 gives "Eff1234".
std::string EffectPlayer::PoolName(int effect_id) {
    return fmt::format("Eff{:03}", effect_id);
}

std::shared_ptr<EffectPlayer> EffectPlayer::Create(int effect_id, hd::Transform* parent,
                                                   std::optional<hd::Vector3> position, bool is_child,
                                                   bool is_stay_world_scale) {
    NUK::ResourcePack* pack = NUK::ResourcePack::instance();
    const std::string name = PoolName(effect_id);
    hd::GameObject* go = pack ? pack->Rent<hd::GameObject>(name) : nullptr;
    if (!go) {
        hd::Log::Warning(kTag, "no effect {} in the resource pack; not played", name);
        return nullptr;
    }
    std::shared_ptr<EffectPlayer> player(new EffectPlayer());
    player->_effect_id = effect_id;
    player->_object = go;
    player->_particle = go->GetComponentInChildren<hd::ParticleSystem>(true);
    player->_animation = go->GetComponentInChildren<hd::ClipPlayer>(true);
    // Tweens are a fallback: an object with particles or a clip player never has its tweens
    // collected, so they are not played from here.
    if (!player->_particle && !player->_animation) player->_tweens = NUK::TweenUtility::GetTweens(go);
    if (!player->isPlayable()) {
        hd::Log::Warning(kTag, "effect {} has no particles, animation or tweens; not played", name);
        // Handed back at once, so a multi-instance pool does not lose it.
        pack->Return(go);
        return nullptr;
    }
    // Used in two ways: as the local position of an effect that follows nothing, and as the offset
    // from the target of one that does.
    player->_local_position = position.value_or(LOCAL_POSITION_ZERO);

    // A child is attached to the parent and moves with it. Otherwise a given parent is only
    // followed, which leaves the object's place in the hierarchy alone, and with no parent the
    // effect stays where it is put.
    hd::Transform* t = go->transform();
    if (is_child)
        t->SetParent(parent, is_stay_world_scale);
    else if (parent)
        player->_follow_target = parent;
    if (player->_follow_target)
        player->PlaceAtFollowed();
    else
        t->setLocalPosition(player->_local_position);
    t->setLocalRotation(hd::Quaternion::identity());
    if (!is_stay_world_scale) t->setLocalScale(LOCAL_SCALE_ONE);
    return player;
}

bool EffectPlayer::isPlayable() const {
    return _object && (_particle || _animation || !_tweens.empty());
}

// The offset is added in world space, so the target's rotation and scale do not affect it. If
// either object is gone, nothing moves.
void EffectPlayer::PlaceAtFollowed() {
    hd::GameObject* go = _object.get();
    hd::Transform* target = _follow_target.get();
    if (go && target) go->transform()->setPosition(target->position() + _local_position);
}

// Drops every reference along with the object, because the pack may rent it out again. A second
// call finds _object empty and returns nothing twice.
void EffectPlayer::ReturnObject() {
    if (hd::GameObject* go = _object.get())
        if (NUK::ResourcePack* pack = NUK::ResourcePack::instance()) pack->Return(go);
    _object.reset();
    _particle.reset();
    _animation.reset();
    _tweens.clear();
    _follow_target.reset();
}

Routine EffectPlayer::Play() {
    Routine play = PlayRoutine(shared_from_this());
    // Remembered only while nothing is playing: a second Play yields a routine that ends at once,
    // and storing it would lose the running one that StopRoutine asks about.
    if (!isPlaying()) _play = play;
    return play;
}

Routine EffectPlayer::Stop(bool is_immediately) {
    return StopRoutine(shared_from_this(), is_immediately);
}

Routine EffectPlayer::WhileAlive(hd::Ref<hd::ParticleSystem> particle) {
    while (particle && particle->IsAlive(true)) co_yield nullptr;
}

Routine EffectPlayer::WhileAnimating(hd::Ref<hd::ClipPlayer> animation) {
    while (animation && animation->isPlaying()) co_yield nullptr;
}

Routine EffectPlayer::Follow(std::shared_ptr<EffectPlayer> self) {
    while (self->isPlaying()) {
        self->PlaceAtFollowed();
        co_yield nullptr;
    }
}

Routine EffectPlayer::PlayRoutine(std::shared_ptr<EffectPlayer> self) {
    // Also ends here for a player whose object has already been returned, since isPlayable needs
    // _object.
    if (!self->isPlayable() || self->isPlaying()) co_return;
    hd::GameObject* go = self->_object.get();
    go->SetActive(true);
    if (hd::ParticleSystem* ps = self->_particle.get()) {
        ps->Play(true);
        self->_routine_list.push_back(Co::Run(WhileAlive(self->_particle), Co::eType::Update, go));
    }
    if (hd::ClipPlayer* animation = self->_animation.get(); animation && animation->Play())
        self->_routine_list.push_back(Co::Run(WhileAnimating(self->_animation), Co::eType::Update, go));
    if (!self->_tweens.empty())
        self->_routine_list.push_back(
            Co::Run(NUK::TweenUtility::PlayWhileEnd(self->_tweens), Co::eType::Update, go));
    // Runs in LateUpdate so that the effect is placed after the target has made its moves in
    // Update; otherwise it could trail a frame behind.
    Routine follow = Co::Run(Follow(self), Co::eType::LateUpdate, go);
    while (Co::IsRun(follow) || self->isPlaying()) co_yield nullptr;
    self->_routine_list.clear();
    self->ReturnObject();
}

Routine EffectPlayer::StopRoutine(std::shared_ptr<EffectPlayer> self, bool is_immediately) {
    // Once the object has gone back it may already serve another effect: leave it alone.
    if (!self->_object) co_return;
    // The gentle stop ends emission only and lets the living particles run out before the clip and
    // the tweens are halted below.
    if (!is_immediately && self->_particle) {
        self->_particle->Stop(true, hd::eParticleStop::StopEmitting);
        while (self->_particle && self->_particle->IsAlive(true)) co_yield nullptr;
        // PlayRoutine may have returned the object during the wait, so it is checked again before
        // anything on it is touched.
        if (!self->_object) co_return;
    }
    if (hd::ParticleSystem* ps = self->_particle.get())
        ps->Stop(true, hd::eParticleStop::StopEmittingAndClear);
    if (hd::ClipPlayer* animation = self->_animation.get()) animation->Stop();
    NUK::TweenUtility::Pause(self->_tweens);
    while (self->isPlaying()) co_yield nullptr;
    // Never played: nothing else will hand it back.
    if (self->_object && !Co::IsRun(self->_play.lock())) self->ReturnObject();
}
