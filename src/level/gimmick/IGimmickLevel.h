#pragma once

class Character;

/// What a taken gimmick asks of the level it lies in: the level-wide effects and the congratulation
/// line. The in-game menu (Menu_InGame) fills it and hands it to the stage's GimmickManager.
class IGimmickLevel {
public:
    virtual ~IGimmickLevel() = default;
    /// Every racing runner but `ignore_character` slows down, and so does the zombie crowd.
    virtual void SpeedDown(Character& ignore_character) = 0;
    /// Thunder strikes every racing runner but `ignore_character`.
    virtual void Thunder(Character& ignore_character) = 0;
    /// Shows congratulation line `flavor_id` (negative: a random one).
    virtual void ShowFlavor(int flavor_id) = 0;
};
