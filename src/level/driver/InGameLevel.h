#pragma once
#include <set>
#include <utility>
#include <vector>

#include "level/runner/IRunnerLevel.h"

class IInGameCrowd;
class StageController;

/// The level as its runners see it: the stage's player start and the level-wide effects the
/// gimmicks trigger (slowing and striking everyone else, invisibility towards the other runners
/// and the zombies). Main-thread only.
class InGameLevel final : public IRunnerLevel {
public:
    /// The racing runners (the player first) on `stage`; `crowd` may be null. Each runner is
    /// handed this level. Every collision pair ignored for an invisible runner is restored.
    void Setup(StageController* stage, std::vector<Character*> characters, IInGameCrowd* crowd);
    const std::vector<Character*>& characters() const { return _characters; }

    /// Every runner but `ignore_character` slows down, and the zombies with them.
    void SpeedDown(const Character* ignore_character);
    /// Strikes every runner but `ignore_character`, in list order, with the thunder effects.
    void Thunder(const Character* ignore_character);

    /// A pair of runners passes through each other while either of them is invisible.
    void Invisible(Character& target_character, bool enable) override;
    bool GetPlayerStart(hd::Vector3& position, hd::Quaternion& rotation) const override;

private:
    void RestoreAll();

    StageController* _stage = nullptr;
    IInGameCrowd* _crowd = nullptr;
    std::vector<Character*> _characters;
    std::set<const Character*> _invisible;
};
