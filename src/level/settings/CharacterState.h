#pragma once

/// A runner's state (the runner base names it Character::eCharacterState).
enum class eCharacterState : int {
    Wait = 0,
    Start = 1,
    Moving = 2,
    Climb = 3,
    Climbed = 4,
    Through = 5,
    JumpOff = 6,
    JumpLand = 7,
    Respawn = 8,
    LiftUp = 9,
    Carried = 10,
    Throw = 11,
    Tumble = 12,
    Max = 13,
};
