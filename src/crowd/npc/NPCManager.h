#pragma once
#include <array>
#include <string>
#include <vector>

#include "crowd/npc/NPCThoughtSource.h"
#include "crowd/npc/NonPlayerCharacter.h"
#include "framework/routine/IRoutine.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

class NPCStage;
class NPCThoughtSystem;
namespace hd {
class Transform;
}

/// Owns the three computer runners (its child runners, in child order: the slot of each) and
/// prepares them for a level: names, skins, styles, the walk-in while the matching screen is up,
/// the start points. It feeds the thought system on its own object each physics step of a race
/// and hands each runner its decision. The level driver calls it in this order: StageSetup,
/// InGameSetUp, MatchingProduction, MatchingComplete, IngameStart, (IsSomeoneGoal), IngameEnd.
/// Main-thread only.
class NPCManager final : public NPCThoughtSource {
public:
    /// The physics layer of the runner in slot 0, 1, 2 (Player2 to Player4).
    static constexpr std::array<int, 3> layer_index_list{21, 22, 23};
    /// Display names are the texts of these message ids, [first, end).
    static constexpr int kNameFirstId = 10000;
    static constexpr int kNameEndId = 11016;
    /// Name draws before a generated name is taken (a catalogue without the names gives only "").
    static constexpr int kNameDrawTries = 64;
    /// Skins only a player past level 10 meets.
    static constexpr std::array<int, 2> kLateSkins{14, 15};
    static constexpr int kLateSkinLevel = 10;

    /// The stage being raced; the runners read its row at set-up and its goal and gimmicks in the race.
    void SetStage(const NPCStage* stage);

    /// Hides every runner (the stage is being set up; a bonus stage keeps them hidden).
    void StageSetup();
    /// Names, places (the before-assemble positions), sets up and dresses the runners, idle. A
    /// position list of another length than the runners changes nothing.
    NUK::Routine InGameSetUp(std::vector<hd::Vector3> start_positions, bool is_title);
    /// The walk-in: the runners walk to the assemble positions, the first 0.5 s after the call,
    /// the next 0.25 s apart. Walk-ins still running from an earlier call are stopped first.
    NUK::Routine MatchingProduction(std::vector<hd::Vector3> assemble_positions);
    /// Stops the walk-ins (and a show that has not started them all) and puts each runner on its
    /// start point, idle.
    NUK::Routine MatchingComplete(std::vector<hd::Transform*> start_points);
    /// One skin id per runner: all different, never the player's worn skin (1 when that is 0 or
    /// less), never an id of 0 or less, and not 14 or 15 up to level 10.
    std::vector<int> GetNPCSkinId() const;
    /// The runners start racing in slot order; the thought system steers them from now on.
    void IngameStart(Character* player);
    /// Every runner but the winner ends its race; the thought system stops.
    void IngameEnd(Character* winner);
    /// The first runner in slot order that has reached the goal.
    bool IsSomeoneGoal(Character*& winner) const;

    /// The runners in slot order.
    std::vector<NonPlayerCharacter*> GetCharacters() const;
    std::vector<NonPlayerCharacter*> nonPlayerCharacters() const { return GetCharacters(); }
    NPCThoughtSystem* thoughtSystem() const;

    /// A display name not yet in `taken`: a name message drawn at random, or after kNameDrawTries
    /// draws that give only taken or empty texts a generated one (logged).
    static std::string DrawName(const std::vector<std::string>& taken);

    /// Takes the child runners and initialises the thought system with this manager.
    void Awake() override;

    int ThoughtOpponentCount() const override { return static_cast<int>(_non_player_characters.size()); }
    void FillThoughtSnapshot(NPCThoughtSnapshot& snapshot) override;
    void TakeThoughts(const NPCThoughtSnapshot& snapshot) override;

private:
    /// Slot `i`'s runner; the runners are children of this object, so they live as long as it.
    NonPlayerCharacter& Slot(size_t i) const { return *_non_player_characters[i]; }
    /// Ends the walk-ins under way and the show that started them.
    void StopWalkIns();

    std::vector<hd::Ref<NonPlayerCharacter>> _non_player_characters;
    std::vector<NUK::Routine> _matching_production_routines;
    // Counts the shows begun and ended; a show that sees another count has been ended.
    int _show = 0;
    hd::Ref<NPCThoughtSystem> _thought;
    hd::Ref<Character> _player;
    const NPCStage* _stage = nullptr;
};
