#pragma once
// The eight gimmick kinds. Which id is which kind is the prefab's choice (its kind component),
// except that id 0 is the boost jump.
#include "level/gimmick/Gimmick_Base.h"
#include "platform/core/Component.h"

/// Throws the runner up and along its facing (GimmickJumpPower).
class Gimmick_Jump final : public hd::ComponentT<Gimmick_Jump, Gimmick_Base> {
public:
    static constexpr float kHighJumpTime = 1.5f;

protected:
    void Activate(Character& character) override;
};

/// Launches the player up and far along the course (+z, BoostGimmickJumpPower); only the player
/// (layer Player1) takes it.
class Gimmick_BoostJump final : public hd::ComponentT<Gimmick_BoostJump, Gimmick_Base> {
public:
    static constexpr float kHighJumpTime = 1.5f;

protected:
    bool IsAvairable(int character_layer) const override;
    void Activate(Character& character) override;
};

/// Makes the runner invincible (effect 506 where it lay).
class Gimmick_Invincible final : public hd::ComponentT<Gimmick_Invincible, Gimmick_Base> {
public:
    static constexpr int kEffect = 506;

protected:
    void Activate(Character& character) override;
};

/// Makes the runner invisible to the other runners and the zombies (effect 504 where it lay).
class Gimmick_Invisible final : public hd::ComponentT<Gimmick_Invisible, Gimmick_Base> {
public:
    static constexpr int kEffect = 504;

protected:
    void Activate(Character& character) override;
};

/// Knocks down every other runner and every zombie within ShockWaveRange of where it lay
/// (effect 502); the taker and invincible runners stay up.
class Gimmick_ShockWave final : public hd::ComponentT<Gimmick_ShockWave, Gimmick_Base> {
public:
    static constexpr int kEffect = 502;

protected:
    void Activate(Character& character) override;
};

/// Speeds the runner up.
class Gimmick_SpeedUp final : public hd::ComponentT<Gimmick_SpeedUp, Gimmick_Base> {
protected:
    void Activate(Character& character) override;
};

/// Slows every other runner and the zombie crowd down (through the level).
class Gimmick_SpeedDown final : public hd::ComponentT<Gimmick_SpeedDown, Gimmick_Base> {
protected:
    void Activate(Character& character) override;
};

/// Thunder strikes every other runner (through the level).
class Gimmick_Thunder final : public hd::ComponentT<Gimmick_Thunder, Gimmick_Base> {
protected:
    void Activate(Character& character) override;
};
