#include "showcase/ShowcaseDirector.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "crowd/effect/EffectPlayer.h"
#include "framework/menu/ResourcePack.h"
#include "framework/routine/Co.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "level/settings/GameConstant.h"
#include "platform/anim/AnimationHash.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/content/LayoutLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshPart.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextGraphic.h"

namespace {

constexpr std::string_view kTag = "showcase";
constexpr int kMotionCount = static_cast<int>(GameConstant::eCharacterMotion::Max);
constexpr int kClipCount = static_cast<int>(std::size(kZombieClips));
// The outlined runner and its locked twin stand side by side.
constexpr hd::Vector3 kOutlinedAt{-0.55f, 0.0f, 0.0f};
constexpr hd::Vector3 kLockedAt{0.6f, 0.0f, 0.0f};
// Models are seen three-quarter on, so that a step or a reach shows across the screen.
constexpr float kRunnerYaw = 230.0f;
constexpr float kZombieYaw = 215.0f;
constexpr float kStandInYaw = 200.0f;
// Zombies stand side by side, their looping clips out of step.
constexpr float kZombieSpacing = 1.15f;
constexpr float kZombiePhaseStep = 0.37f;
// Ground effects land in front of the stand-in runner, towards the camera.
constexpr hd::Vector3 kGroundOffset{0.0f, 0.0f, -0.4f};

// Matches names such as Skin_07. The length is tested first, so reading characters 5 and 6 stays
// in range; the casts to unsigned char are needed because isdigit is undefined for negative char
// values.
bool IsSkinPool(std::string_view name) {
    return name.size() == 7 && name.starts_with("Skin_") &&
           std::isdigit(static_cast<unsigned char>(name[5])) &&
           std::isdigit(static_cast<unsigned char>(name[6]));
}

void SetCaption(hd::Text* caption, std::string text) {
    if (caption) caption->setText(std::move(text));
}

// Looks that change colours pick a rig's parts by their material slot, as a skin would.
void Recolour(hd::GameObject& rig, const ShowcaseList::ZombieVariant& variant) {
    std::vector<hd::MeshPart*> parts;
    rig.GetComponentsInChildren(parts);
    for (hd::MeshPart* part : parts) {
        auto it = variant.colors.find(part->material);
        auto* renderer = part->gameObject()->GetComponent<hd::MeshRenderer>();
        if (it != variant.colors.end() && renderer && renderer->material())
            renderer->material()->setColor(it->second);
    }
}

CharacterRagdollAnimatorController* RigOf(const hd::Ref<hd::Transform>& rig) {
    return rig ? rig->gameObject()->GetComponent<CharacterRagdollAnimatorController>() : nullptr;
}

}  // namespace

void ShowcaseDirector::Setup(ShowcaseList list, const Stages& stages) {
    _list = std::move(list);
    _stages = stages;
    FindModels();
    for (size_t i = 0; i < _list.zombieVariants.size(); ++i) {
        hd::GameObject* zombie = hd::LayoutLoader::Instantiate(_list.zombieRig, _stages.zombies);
        if (!zombie) break;  // the loader has logged why
        // Centres the row on the stage: three variants get offsets -1, 0 and 1 and so stand at x
        // -1.15, 0 and 1.15, while four run from -1.5 to 1.5.
        const float offset = (static_cast<float>(i) - (_list.zombieVariants.size() - 1) / 2.0f);
        zombie->setName(_list.zombieVariants[i].name);
        zombie->transform()->setLocalPosition({offset * kZombieSpacing, 0, 0});
        zombie->transform()->setLocalRotation(hd::Quaternion::Euler({0, kZombieYaw, 0}));
        Recolour(*zombie, _list.zombieVariants[i]);
        if (auto* player = zombie->GetComponent<hd::ClipPlayer>()) _zombies.emplace_back(player);
    }
    if (hd::GameObject* stand_in = hd::LayoutLoader::Instantiate(_list.runnerFallback, _stages.effects)) {
        stand_in->transform()->setLocalRotation(hd::Quaternion::Euler({0, kStandInYaw, 0}));
        _effect_runner = stand_in->transform();
    }
    ShowRunner(0, 0);
    ShowClip(0);
    ShowEffect(0);
}

// Fills _models and decides once where rigs come from: SpawnRig and DropRig both follow
// _models_pooled. The list never ends up empty, which ShowRunner's clamp and Update's modulo
// depend on.
void ShowcaseDirector::FindModels() {
    if (NUK::ResourcePack* pack = NUK::ResourcePack::instance())
        for (const std::string& name : pack->PoolNames())
            if (IsSkinPool(name) && std::find(_models.begin(), _models.end(), name) == _models.end())
                _models.push_back(name);
    std::sort(_models.begin(), _models.end());
    _models_pooled = !_models.empty();
    if (_models_pooled) return;
    hd::Log::Info(kTag, "no runner models in the resource pack; showing {}", _list.runnerFallback);
    // anim/rigs/ExampleRunner.json becomes ExampleRunner. Without a slash find_last_of gives npos,
    // which plus 1 is 0, so the whole name is taken; without the suffix nothing is cut off the
    // end.
    std::string name = _list.runnerFallback.substr(_list.runnerFallback.find_last_of('/') + 1);
    _models.push_back(name.substr(0, name.rfind(".json")));
}

void ShowcaseDirector::DropRig(hd::Ref<hd::Transform>& rig) {
    // The object is fetched before the reference is cleared below, because afterwards the
    // reference can no longer lead to it.
    hd::GameObject* old = rig ? rig->gameObject() : nullptr;
    // A pooled rig goes back as it came, for the next one who rents it.
    if (CharacterRagdollAnimatorController* looks = RigOf(rig)) {
        looks->SetOutline(false);
        looks->SetColorDark(false);
    }
    rig = nullptr;
    if (!old) return;
    // Return reports whether the pack took the rig; one it did not take, or a fallback rig, is
    // destroyed instead.
    if (_models_pooled && NUK::ResourcePack::instance() && NUK::ResourcePack::instance()->Return(old)) return;
    hd::Destroy(old);
}

void ShowcaseDirector::DropRunner() {
    DropRig(_runner);
    DropRig(_locked);
    _animator = nullptr;
}

// Yields null when the layout cannot be built, or when the pack is gone or has nothing to rent;
// SpawnRunner then leaves the matching reference unset.
hd::GameObject* ShowcaseDirector::SpawnRig(hd::Vector3 position) {
    hd::GameObject* rig = nullptr;
    if (!_models_pooled)
        rig = hd::LayoutLoader::Instantiate(_list.runnerFallback, _stages.runners);
    else if (NUK::ResourcePack* pack = NUK::ResourcePack::instance())
        if ((rig = pack->Rent<hd::GameObject>(_models[_model])) != nullptr) {
            rig->transform()->SetParent(_stages.runners, false);
            rig->SetActive(true);
        }
    if (!rig) return nullptr;
    rig->transform()->setLocalPosition(position);
    rig->transform()->setLocalRotation(hd::Quaternion::Euler({0, kRunnerYaw, 0}));
    return rig;
}

void ShowcaseDirector::SpawnRunner() {
    if (hd::GameObject* rig = SpawnRig(kOutlinedAt)) {
        _runner = rig->transform();
        // The outlined rig's animator is the one kept: both rigs come from the same model, so its
        // parameters answer for the twin too.
        _animator = rig->GetComponent<hd::Animator>();
    }
    if (hd::GameObject* rig = SpawnRig(kLockedAt)) _locked = rig->transform();
    // The looks are the rig controller's: the player's invincible outline, a locked skin's tint.
    if (CharacterRagdollAnimatorController* looks = RigOf(_runner)) looks->SetOutline(true);
    if (CharacterRagdollAnimatorController* looks = RigOf(_locked)) looks->SetColorDark(true);
}

void ShowcaseDirector::ShowRunner(int model, int motion) {
    model = std::clamp(model, 0, static_cast<int>(_models.size()) - 1);
    motion = std::clamp(motion, 0, kMotionCount - 1);
    // Rigs are kept while the model stays the same, so a change of motion does not rebuild them.
    // The test of _runner also makes the first call spawn, as _model already starts at 0.
    if (model != _model || !_runner) {
        DropRunner();
        _model = model;
        SpawnRunner();
    }
    _motion = motion;
    _motion_time = 0;
    const auto m = static_cast<GameConstant::eCharacterMotion>(motion);
    const auto& controller = _animator ? _animator->controller() : nullptr;
    // A motion counts as present when the animator's controller has a parameter with that motion's
    // hash; with no animator or controller the answer is false.
    const auto has = [&](GameConstant::eCharacterMotion motion) {
        return controller && controller->FindParameter(GameConstant::GetHash(motion)) >= 0;
    };
    const bool has_motion = has(m);
    // A motion the rig lacks shows it idling rather than still in the motion before.
    const auto played = has_motion ? m : GameConstant::eCharacterMotion::Idle;
    if (has(played))
        for (hd::Ref<hd::Transform>* rig : {&_runner, &_locked}) {
            if (CharacterRagdollAnimatorController* controller = RigOf(*rig)) {
                controller->PlayMotion(played, true);
            } else if (auto* animator = *rig ? (*rig)->gameObject()->GetComponent<hd::Animator>() : nullptr) {
                // A rig without the ragdoll controller is driven through its animator; pending
                // triggers are cleared first so that an earlier motion cannot fire in place of
                // this one.
                animator->ResetAllTriggers();
                animator->SetTrigger(GameConstant::GetHash(played));
            }
        }
    // The caption names the motion asked for, even when Idle is played instead; indices are shown
    // from 1.
    SetCaption(_stages.runnerCaption, fmt::format("{} ({}/{})\n{} ({}/{}){}", _models[_model], _model + 1,
                                                  _models.size(), GameConstant::MotionName(m), motion + 1,
                                                  kMotionCount, has_motion ? "" : " - not in this rig"));
}

std::vector<hd::Transform*> ShowcaseDirector::zombies() const {
    std::vector<hd::Transform*> out;
    for (const auto& z : _zombies)
        if (z) out.push_back(z->transform());
    return out;
}

void ShowcaseDirector::ShowClip(int clip) {
    _clip = std::clamp(clip, 0, kClipCount - 1);
    _clip_time = 0;
    const std::string_view name = kZombieClips[_clip];
    for (size_t i = 0; i < _zombies.size(); ++i) {
        hd::ClipPlayer* player = _zombies[i].get();
        if (!player || !player->Play(name)) continue;
        // A crowd never moves in step; one-shot clips start together so they read side by side.
        const auto& clips = player->clips();
        auto it = std::find_if(clips.begin(), clips.end(), [&](const auto& c) { return c->name == name; });
        // The first zombie stays where Play left it, the second is advanced by 0.37, the third by
        // 0.74.
        if (it != clips.end() && (*it)->loop) player->Advance(kZombiePhaseStep * static_cast<float>(i));
    }
    SetCaption(_stages.zombieCaption,
               fmt::format("Zombie x{}: {} ({}/{})", _zombies.size(), name, _clip + 1, kClipCount));
}

void ShowcaseDirector::ShowEffect(int effect) {
    if (_playing) NUK::Co::Run(_playing->Stop(true));
    _playing = nullptr;
    _effect_time = 0;
    if (_list.effects.empty()) {
        SetCaption(_stages.effectCaption, "no effects listed");
        return;
    }
    // An index out of range shows the nearest listed effect. The empty list had to be handled
    // before this, as std::clamp needs an upper bound that is not below the lower one.
    _effect = std::clamp(effect, 0, static_cast<int>(_list.effects.size()) - 1);
    const ShowcaseList::Effect& e = _list.effects[_effect];
    SetCaption(_stages.effectCaption, fmt::format("{} {} ({}/{})", EffectPlayer::PoolName(e.id), e.name,
                                                  _effect + 1, _list.effects.size()));
    PlayEffect();
}

// Serves both the first play and the repeats. It leaves _effect_time alone, so repeats do not
// lengthen an effect's turn.
void ShowcaseDirector::PlayEffect() {
    const ShowcaseList::Effect& e = _list.effects[_effect];
    hd::Transform* runner = _effect_runner.get();
    switch (e.place) {
        case ShowcaseList::ePlace::Runner:
            _playing = EffectPlayer::Create(e.id, runner, std::nullopt, true);
            break;
        case ShowcaseList::ePlace::Ground:
            _playing = EffectPlayer::Create(e.id, nullptr,
                                            (runner ? runner->position() : hd::Vector3()) + kGroundOffset);
            break;
        case ShowcaseList::ePlace::Button:
            _playing = EffectPlayer::Create(e.id, _stages.button, std::nullopt, true);
            break;
        case ShowcaseList::ePlace::Tap:
            _playing = EffectPlayer::Create(e.id, _stages.tap, std::nullopt, true);
            break;
    }
    // Cleared for the new play, so that Update waits until this one has been seen running;
    // otherwise it could start the effect again before it had begun.
    _effect_seen_playing = false;
    if (_playing) NUK::Co::Run(_playing->Play());
}

bool ShowcaseDirector::effectPlaying() const {
    return _playing && _playing->isPlaying();
}

void ShowcaseDirector::Update() {
    const float dt = hd::Time::deltaTime();
    // ShowRunner sets the timer back to 0, so a long frame moves on by one step at most. After the
    // last motion comes the next model with motion 0; with a single model the modulo gives 0 again
    // and the rigs are kept.
    if ((_motion_time += dt) >= _list.motionSeconds) {
        const int next = _motion + 1;
        if (next < kMotionCount)
            ShowRunner(_model, next);
        else
            ShowRunner((_model + 1) % static_cast<int>(_models.size()), 0);
    }
    if ((_clip_time += dt) >= _list.clipSeconds) ShowClip((_clip + 1) % kClipCount);
    if (!_list.effects.empty()) {
        // The end of the turn is tested first, so a finished burst is not replayed in the frame
        // that moves on.
        if ((_effect_time += dt) >= _list.effectSeconds)
            ShowEffect((_effect + 1) % static_cast<int>(_list.effects.size()));
        else if (_playing && _playing->isPlaying())
            _effect_seen_playing = true;
        else if (_playing && _effect_seen_playing)
            PlayEffect();  // short bursts repeat for as long as they are on show
    }
}
