#pragma once
#include <cstdint>
#include <vector>

#include "bot/PathFollower.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

class Character;
class StageController;
namespace hd {
class ScriptedInput;
}

/// One race played as a person would, through the frame's input only: a finger held down near
/// the middle of the screen and dragged towards the next point of the course (the bonus runs'
/// coins in course order), bent towards a gimmick lying just ahead, Space pressed in a quick
/// rhythm while zombies cling, backing off to one side when held up at one place, and now and
/// then a moment looking away (the finger lifted). How
/// well it plays is drawn per race from the bot's stream, so it wins most early races and still
/// loses some. Reads only what the screen shows: the stage's layout, its gimmicks and the
/// player's runner. Main-thread only.
class RacePilot {
public:
    /// How this race is played.
    struct Skill {
        /// Chance a second of looking away begins, and how long it lasts (seconds).
        float lapse_per_second = 0.0f;
        float lapse_min = 0.0f, lapse_max = 0.0f;
        /// Seconds between zombies clinging and the first press, and between presses.
        float shake_reaction = 0.0f;
        float shake_interval = 0.0f;
        /// Largest aiming error (radians), wandering slowly.
        float aim_error = 0.0f;
    };
    /// Gimmicks within this distance ahead along the course and this far aside are taken.
    static constexpr float kGimmickAhead = 9.0f;
    static constexpr float kGimmickAside = 2.5f;

    /// A race on `stage`; draws its skill from `random`.
    RacePilot(const StageController& stage, bool is_bonus, hd::RandomStream& random);

    /// The input of the next frame (`frame`) for the player's runner in a race, on a screen of
    /// `screen` pixels. Call once a frame while the race runs.
    void Frame(hd::ScriptedInput& script, int64_t frame, const Character& player, hd::Vector2 screen,
               float delta_time);
    /// Lifts the finger if it is down (the race is over).
    void Finish(hd::ScriptedInput& script, int64_t frame);

    const Skill& skill() const { return _skill; }
    /// Space presses made against clinging zombies, and moments looked away.
    int shakePresses() const { return _shake_presses; }
    int lapses() const { return _lapses; }

private:
    /// Where the runner heads: a gimmick on its way, else the course's next point.
    hd::Vector3 Aim(const Character& player);

    hd::Ref<const StageController> _stage;
    hd::RandomStream& _random;
    Skill _skill;
    PathFollower _follower;
    hd::Vector2 _press_at;
    bool _pressed = false;
    float _lapse_left = 0.0f;
    float _cling_time = 0.0f;
    float _next_shake = 0.0f;
    float _aim_offset = 0.0f;
    size_t _best_next = 0;        // the point headed for, and the closest the runner came to it
    float _best_distance = 1e9f;  // since it was last held up
    float _held_up = 0.0f;
    float _backing_off = 0.0f;
    float _back_off_side = 1.0f;
    int _shake_presses = 0;
    int _lapses = 0;
};
