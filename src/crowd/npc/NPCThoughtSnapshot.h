#pragma once
#include "level/settings/CharacterState.h"
#include "platform/jobs/NativeArray.h"
#include "platform/math/Vector3.h"

/// The eight steering weights of one opponent style, in the order of the style table's columns.
struct NpcCollectionData {
    float goal_direction = 0.0f;     ///< times the angle to the goal, subtracted
    float turn_direction = 0.0f;     ///< times the angle to the current facing, subtracted
    float player_direction = 0.0f;   ///< times the angle to the player's runner, subtracted
    float zombie_direction = 0.0f;   ///< times the angle to the nearest zombie, subtracted
    float gimmick_direction = 0.0f;  ///< times the angle to the nearest gimmick, subtracted
    float course_out = 0.0f;         ///< added when the ground probe finds no ground
    float static_wall = 0.0f;        ///< divided by the distance to a course obstacle ahead, added
    float zombie = 0.0f;             ///< divided by the distance to a zombie ahead, added
};

/// One opponent as a thought step reads it; its runner fills it each physics step.
struct NPCThoughtOpponent {
    hd::Vector3 position;
    hd::Vector3 forward;                   ///< the runner's current facing
    hd::Vector3 nearest_zombie_direction;  ///< unit vector or zero, as the crowd last reported it
    eCharacterState state = eCharacterState::Wait;
    NpcCollectionData weights;  ///< the opponent's style
};

/// One gimmick of the stage's list; a taken one keeps its place with its trigger disabled.
struct NPCThoughtGimmick {
    hd::Vector3 position;
    bool trigger_enabled = false;
};

/// What a thought step decides for one opponent.
struct NPCThought {
    hd::Vector3 nearest_gimmick_direction;  ///< unit vector towards the gimmick it seeks, or zero
    hd::Vector3 wanted_direction;           ///< the direction to run in (the runner's move vector)
};

/// The flat buffers a thought step reads and writes: filled on the main thread before the step,
/// read back after it in the same physics step. Its buffers are allocated by the thought system
/// and live as long as it is enabled; nothing here allocates while it is filled.
class NPCThoughtSnapshot {
public:
    /// Allocates room for `opponents` opponents and `gimmicks` gimmicks, zero-filled.
    void Allocate(int opponents, int gimmicks);
    void Dispose();
    bool IsCreated() const { return _opponents.IsCreated(); }

    int opponentCount() const { return _opponents.Length(); }
    NPCThoughtOpponent& opponent(int k) { return _opponents[k]; }
    const NPCThoughtOpponent& opponent(int k) const { return _opponents[k]; }
    NPCThought& thought(int k) { return _thoughts[k]; }
    const NPCThought& thought(int k) const { return _thoughts[k]; }

    /// Starts this step's gimmick list.
    void ClearGimmicks() { _gimmick_count = 0; }
    /// Appends the stage's next gimmick; false (and dropped) once the list holds gimmickCapacity().
    bool AddGimmick(hd::Vector3 position, bool trigger_enabled);
    int gimmickCount() const { return _gimmick_count; }
    int gimmickCapacity() const { return _gimmicks.Length(); }
    const NPCThoughtGimmick& gimmick(int i) const { return _gimmicks[i]; }

    hd::Vector3 goal_position;
    hd::Vector3 player_position;
    /// Without a player's runner the player term is left out.
    bool player_present = false;

    // For the loops: every element, in slot order.
    const NPCThoughtOpponent* opponents() const { return _opponents.data(); }
    const NPCThoughtGimmick* gimmicks() const { return _gimmicks.data(); }
    NPCThought* thoughts() { return _thoughts.data(); }
    const NPCThought* thoughts() const { return _thoughts.data(); }

private:
    hd::NativeArray<NPCThoughtOpponent> _opponents;
    hd::NativeArray<NPCThought> _thoughts;
    hd::NativeArray<NPCThoughtGimmick> _gimmicks;
    int _gimmick_count = 0;
};
