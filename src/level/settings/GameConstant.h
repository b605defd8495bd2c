#pragma once
#include <cstdint>
#include <memory>

#include "level/settings/GameSettings.h"
#include "platform/core/Component.h"

/// Holder of the tuning record and the game's shared constants. One lives in the application's
/// persistent scene; creating it publishes its record as `settings()`.
class GameConstant final : public hd::Component {
public:
    /// The tuning record this holder publishes; when none is set before Awake, the shipped
    /// settings file is read.
    std::shared_ptr<const GameSettings> _parameter;

    /// The published record. Before any holder exists it is a record of defaults, so nothing
    /// reads a null record.
    static const GameSettings& settings();
    /// Publishes a record without a holder (tests and tools); null goes back to the defaults.
    static void SetSettings(std::shared_ptr<const GameSettings> settings);

    static constexpr int INVALID = -1;

    /// Physics layers; the numbers are stored in scene content.
    enum class eLayer : int {
        UI = 5,
        System = 8,
        Environment = 9,
        Map = 10,
        MapObject = 11,
        GoalArea = 12,
        Wall = 14,
        ThroughWall = 15,
        ThroughArea = 16,
        Gimmick = 18,
        Player1 = 20,
        Player2 = 21,
        Player3 = 22,
        Player4 = 23,
        SubCharacter = 24,
    };

    /// Runner motions; each is played through the animation trigger of the member's name.
    enum class eCharacterMotion : int {
        ThrowWait,
        Throw,
        Dance00,
        Dance01,
        Idle,
        Talk00,
        LookRight,
        LookLeft,
        Run00,
        Walk00,
        Pass,
        PassWait,
        Sorry,
        LookAround,
        Slide,
        Jump,
        JumpLanding,
        Respawn,
        Climb,
        Climbed,
        Tumble,
        WakeUp,
        Down,
        ThrowR,
        ThrowL,
        Max,  // count, not a motion
    };
    /// The member name of a motion below Max ("" for any other value).
    static std::string_view MotionName(eCharacterMotion motion);
    /// The animation hash of the motion's name, cached per motion.
    static int GetHash(eCharacterMotion motion);
    /// The animation hash of "Base Layer." + the motion's name, cached per motion.
    static int GetFullHashBaseLayer(eCharacterMotion motion);
    /// How many names have been hashed so far (each at most once per cache).
    static int hashedNameCount();

    /// Zombie states, as bytes in the crowd's buffers.
    struct eZombie {
        static constexpr std::uint8_t DISABLE = 0, IDLE = 1, FOLLOW = 2, ATTACK = 3, ATTACK_CLING = 4,
                                      DAMAGE = 5, FALL = 6, RUN = 7, TUMBLE = 8, LIFTED = 9, LIFTED_FALL = 10,
                                      LIFTED_WAKEUP = 11, RUN_2 = 12;
    };
    /// Bit flags combined in a zombie's action type.
    struct eZombieAction {
        static constexpr int Normal = 0, BackToPosition = 1, WalkAround = 2, NotThrown = 4,
                             GoalProduction = 32;
    };
    /// A runner's standing as the crowd sees it.
    struct eCharacterStateForZombie {
        static constexpr std::uint8_t INVALID = 0, STANDING = 1, NOT_STANDING = 2;
    };

    void Awake() override;
};
