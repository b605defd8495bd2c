#pragma once
#include <optional>
#include <string>

#include "crowd/npc/NPCThoughtSnapshot.h"
#include "data/masterdata/MasterData_StageData.h"
#include "framework/routine/IRoutine.h"
#include "level/runner/Character.h"
#include "level/runner/PlayerSkinLoader.h"
#include "level/settings/GlobalEnums.h"

class NPCStage;

/// A computer runner: a random style, per-level corrections of its parameters from the stage's
/// row, a simulated tapping rhythm against clinging zombies and a short walk-in. It runs while it
/// lifts nothing and steers by the move vector the thought system writes each physics step.
/// Main-thread only.
class NonPlayerCharacter final : public Character {
public:
    /// Power, speed and technique: the runner base's value times the drawn percentage and the
    /// settings' NPC correction.
    float characterPower() const override;
    float characterSpeed() const override;
    float characterTechnique() const override;

    /// Draws the corrections from the stage's row (row PlayerLevelMax once every level has been
    /// cleared; none without a row), sets the runner up, then draws the style and its weights.
    void Setup(hd::Vector3 position, hd::Quaternion rotation, int layer_index, std::string user_name,
               bool is_title) override;
    /// The levels drawn at set-up.
    void SetUpParameterLevel() override;
    /// The skin's master row and model (0 or less: the player's worn skin), never dark.
    NUK::Routine ChangeSkin(int skin_id, bool play_effect) override;
    /// The base's record with this runner's zombie search range.
    CharacterStatus GetStatusForZombie() override;

    /// Walks to (to.x, its own height, to.z) in sqrt(clamp(distance, 0.25, 2)) s, then looks around.
    NUK::Routine MatchingProduction(hd::Vector3 to_position);

    /// Where the stage row comes from (the manager's stage; null: none).
    void SetStage(const NPCStage* stage) { _stage = stage; }
    /// This runner's slot of the thought step, and the thought it hands back.
    NPCThoughtOpponent ThoughtInput() const;
    void TakeThought(const NPCThought& thought);

    /// The driving style and its weights from the style table (none without a row, logged).
    void SetStyle(eNPCStyle style);
    eNPCStyle style() const { return _style; }
    const NpcCollectionData& collectionData() const { return _collection_data; }
    float parameterCollectionPower() const { return _parameter_collection_power; }
    float parameterCollectionSpeed() const { return _parameter_collection_speed; }
    float parameterCollectionTechnique() const { return _parameter_collection_technique; }

protected:
    bool IsMoved() override;
    void UpdateDetach() override;

private:
    /// Draws the percentages and levels from the row that applies; without one, none.
    void DrawCorrections();
    PlayerSkinLoader& SkinLoader();

    const NPCStage* _stage = nullptr;
    std::optional<PlayerSkinLoader> _skin_loader;

    eNPCStyle _style = eNPCStyle::PriorityGoal;
    float _detach_frequency = 5.0f;
    float _detach_interval_time = 0.0f;
    float _zombie_search_range = 5.0f;
    NpcCollectionData _collection_data;
    float _parameter_collection_power = 100.0f;
    float _parameter_collection_speed = 100.0f;
    float _parameter_collection_technique = 100.0f;
    int _level_collection_power = 1;
    int _level_collection_speed = 1;
    int _level_collection_technique = 1;
};
