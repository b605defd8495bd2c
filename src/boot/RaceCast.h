#pragma once
#include <memory>

#include "boot/InGameCrowd.h"
#include "boot/InGameNpcs.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class IInGameScreens;
class Menu_InGame;
class PlayerCharacter;

/// The level's cast as the game builds it once at start: the player's runner, the opponents'
/// manager with its three runners, the zombie crowd and the goal show's zombies; and the level
/// driver's seams over them, handed to the in-game screen. Main-thread only.
class RaceCast final : public hd::Component {
public:
    /// Goal-show zombies, on top of the stage's own in the crowd's buffers.
    static constexpr int kGoalShowZombies = 40;

    /// Builds the cast and hands it to `ingame`; a crowd whose bake or looks cannot be read is left
    /// out (logged), and the races run without zombies.
    void Build(Menu_InGame& ingame, IInGameScreens* screens);

    PlayerCharacter* player() const { return _player.get(); }

private:
    hd::Ref<PlayerCharacter> _player;
    std::unique_ptr<InGameNpcs> _npcs;
    std::unique_ptr<InGameCrowd> _crowd;
};
