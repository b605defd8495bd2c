#pragma once
#include <vector>

#include "level/driver/InGameRules.h"

class Character;
class IInGameNpcs;
class StageController;

/// One race, a step a frame: each runner's progress and the leader, the end (a runner at the
/// goal; on a bonus stage the last coin or the timer) and the guard against a race that never
/// ends. Main-thread only; the level driver shows what it reports.
class InGameRace {
public:
    /// A race runs at most this many times its expected time before it counts as stuck.
    static constexpr double kStuckFactor = 10.0;
    /// The least limit, for very short courses.
    static constexpr double kMinStuckLimit = 60.0;

    struct Step {
        bool ended = false;
        Character* winner = nullptr;  // null: nobody won (time out, or stuck)
        bool stuck = false;           // the guard ended it
    };

    /// A race of `characters` (the player first) on `stage`; `npcs` may be null (a bonus stage).
    /// A race still going after `stuck_limit` seconds is reported once; with `end_when_stuck` it
    /// then ends as lost.
    void Start(StageController& stage, std::vector<Character*> characters, IInGameNpcs* npcs, bool is_bonus,
               double stuck_limit, bool end_when_stuck);
    /// Advances the race by `dt` seconds.
    Step Update(float dt);

    /// Ten times the time the course takes at the base run speed (the start-to-goal distance).
    static double StuckLimit(const StageController& stage);

    float progress(int index) const { return _progress[index]; }
    int leader() const { return _leader; }
    /// True once per race: the first step the player has covered half the course.
    bool TakeBannerDue();
    float remainingTime() const { return _remaining; }
    InGameRules::TimerText timer() const { return InGameRules::BonusTimer(_remaining); }
    bool isBonus() const { return _is_bonus; }
    /// The racing runner's slot (the player 0), or -1.
    int SlotOf(const Character* character) const;

private:
    Step NormalStep();
    Step BonusStep(float dt);
    void UpdateProgress();
    void ReportStuck() const;

    StageController* _stage = nullptr;
    std::vector<Character*> _characters;
    std::vector<float> _progress;
    IInGameNpcs* _npcs = nullptr;
    bool _is_bonus = false;
    int _leader = 0;
    float _remaining = InGameRules::MAX_TIME_LIMIT;
    double _elapsed = 0.0;
    double _stuck_limit = 0.0;
    bool _end_when_stuck = false;
    bool _stuck_reported = false;
    bool _banner_played = false;
    bool _banner_due = false;
};
