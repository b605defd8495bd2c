#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "showcase/ShowcaseList.h"

class CharacterRagdollAnimatorController;
class EffectPlayer;
namespace hd {
class Animator;
class ClipPlayer;
class Text;
}  // namespace hd

/// The clips every zombie body has, in the order of the zombie states that play them.
inline constexpr std::string_view kZombieClips[] = {"Idle",   "Walk",        "Run_1",      "Run_2",
                                                    "Attack", "AttackCling", "Damage",     "Fall",
                                                    "Down",   "DownKeep",    "Dam_StandUp"};

/// Runs the showcase: every runner model in every runner motion, the zombie variants in every clip
/// and every listed effect, each on its own stage and its own timer, with a caption naming what is
/// shown. Runner models are the resource pack's "Skin_NN" prefabs, or the list's fallback rig when
/// the pack has none; each is shown twice, with the outline its rig controller draws and darkened
/// as a locked skin. Main-thread only.
class ShowcaseDirector final : public hd::ComponentT<ShowcaseDirector> {
public:
    /// Where things go: the three stage nodes, the caption canvas's parameter button and tap
    /// point (UI effects), and the three captions.
    struct Stages {
        hd::Transform* runners = nullptr;
        hd::Transform* zombies = nullptr;
        hd::Transform* effects = nullptr;
        hd::Transform* button = nullptr;
        hd::Transform* tap = nullptr;
        hd::Text* runnerCaption = nullptr;
        hd::Text* zombieCaption = nullptr;
        hd::Text* effectCaption = nullptr;
    };

    /// Takes the list and the stages, and shows the first of everything.
    void Setup(ShowcaseList list, const Stages& stages);

    /// Shows runner model `model` in motion `motion` (an eCharacterMotion value), restarting its timer.
    void ShowRunner(int model, int motion);
    /// Shows every zombie variant in clip `clip` (an index of kZombieClips).
    void ShowClip(int clip);
    /// Plays effect `effect` (an index of the list's effects).
    void ShowEffect(int effect);

    /// The runner models found: pool names, or the fallback rig's name.
    const std::vector<std::string>& runnerModels() const { return _models; }
    int runnerModel() const { return _model; }
    int runnerMotion() const { return _motion; }
    int zombieClip() const { return _clip; }
    int effect() const { return _effect; }
    /// The effect on show is in flight (between its repeats it briefly is not).
    bool effectPlaying() const;
    const ShowcaseList& list() const { return _list; }
    /// The runner on show (outlined), its locked twin (darkened), the zombies (one per variant) and
    /// the effects' stand-in runner.
    hd::Transform* runner() const { return _runner.get(); }
    hd::Transform* lockedRunner() const { return _locked.get(); }
    std::vector<hd::Transform*> zombies() const;
    hd::Transform* effectRunner() const { return _effect_runner.get(); }

    void Update() override;

private:
    void FindModels();
    hd::GameObject* SpawnRig(hd::Vector3 position);
    void SpawnRunner();
    void DropRig(hd::Ref<hd::Transform>& rig);
    void DropRunner();
    void Replay();
    void PlayEffect();

    ShowcaseList _list;
    Stages _stages;
    std::vector<std::string> _models;
    bool _models_pooled = false;
    hd::Ref<hd::Transform> _runner;
    hd::Ref<hd::Transform> _locked;
    hd::Ref<hd::Animator> _animator;
    std::vector<hd::Ref<hd::ClipPlayer>> _zombies;
    hd::Ref<hd::Transform> _effect_runner;
    std::shared_ptr<EffectPlayer> _playing;
    bool _effect_seen_playing = false;  // a replay waits until the last play has started and ended
    int _model = 0, _motion = 0, _clip = 0, _effect = 0;
    float _motion_time = 0, _clip_time = 0, _effect_time = 0;
};
