/*
 * Runs one race as a state machine stepped by Update. Start resets the state, then each Update
 * adds the frame time, lets the normal or bonus rules decide on an end, and checks the time limit
 * last. Slots are indices into the runner list, shared by the progress values, the leader and
 * SlotOf, with the player in slot 0. The caller picks the limit, for which StuckLimit gives a
 * value.
 */
#include "level/driver/InGameRace.h"

#include <algorithm>
#include <utility>

#include "level/driver/IInGameNpcs.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "level/stage/StageController.h"
#include "platform/app/EventLog.h"
#include "platform/core/Log.h"

void InGameRace::Start(StageController& stage, std::vector<Character*> characters, IInGameNpcs* npcs,
                       bool is_bonus, double stuck_limit, bool end_when_stuck) {
    *this = InGameRace{};
    _stage = &stage;
    _characters = std::move(characters);
    // One entry per runner, because UpdateProgress writes by slot without growing the list.
    _progress.assign(_characters.size(), 0.0f);
    _npcs = npcs;
    _is_bonus = is_bonus;
    _stuck_limit = stuck_limit;
    _end_when_stuck = end_when_stuck;
}

InGameRace::Step InGameRace::Update(float dt) {
    // Before Start, or with no runners, the race counts as ended with no winner; the steps below
    // rely on a front runner.
    if (!_stage || _characters.empty()) return {true, nullptr, false};
    _elapsed += dt;
    Step step = _is_bonus ? BonusStep(dt) : NormalStep();
    // A real end in the same step wins over the guard. Without _end_when_stuck the race runs on
    // after its single report.
    if (!step.ended && _elapsed > _stuck_limit) {
        if (!_stuck_reported) ReportStuck();
        _stuck_reported = true;
        if (_end_when_stuck) step = {true, nullptr, true};
    }
    return step;
}

InGameRace::Step InGameRace::NormalStep() {
    Character* player = _characters.front();
    // The player is asked first, so a player and a computer runner at the goal in the same step
    // count as a win for the player.
    Character* winner = player->isGoal() ? player : (_npcs ? _npcs->IsSomeoneGoal() : nullptr);
    // Returns before UpdateProgress, so progress and leader keep the values of the step before the
    // finish.
    if (winner) return {true, winner, false};
    UpdateProgress();
    return {};
}

InGameRace::Step InGameRace::BonusStep(float dt) {
    _remaining -= dt;
    UpdateProgress();
    // Checked before the timer: taking the last coin in the step the time runs out still wins.
    if (!_stage->IsAnyCoinRemained()) return {true, _characters.front(), false};
    if (_remaining < 0.0f) return {true, nullptr, false};
    return {};
}

void InGameRace::UpdateProgress() {
    for (int i = 0; i < static_cast<int>(_characters.size()); ++i) {
        _progress[i] = _stage->GetProgressRate(*_characters[i], i);
        // _banner_played stays set for the race while _banner_due is cleared on reading, so
        // falling back below half and passing it again raises no second banner.
        if (i == 0 && _progress[0] >= 0.5f && !_banner_played) {
            _banner_played = true;
            _banner_due = true;
        }
    }
    _leader = InGameRules::LeaderIndex(_progress);
}

bool InGameRace::TakeBannerDue() {
    return std::exchange(_banner_due, false);
}

int InGameRace::SlotOf(const Character* character) const {
    const auto it = std::find(_characters.begin(), _characters.end(), character);
    return it == _characters.end() ? -1 : static_cast<int>(it - _characters.begin());
}

// A course of 100 at speed 5 gives 10 * 100 / 5 = 200 s; one of 20 gives 40 and is raised to 60. A
// missing start or goal leaves the distance 0, so also 60. The speed floor of 0.1 keeps the
// division from blowing up.
double InGameRace::StuckLimit(const StageController& stage) {
    double distance = 0.0;
    if (stage.startTransform() && stage.goalTransform())
        distance =
            hd::Vector3::Distance(stage.startTransform()->position(), stage.goalTransform()->position());
    const double speed = std::max(GameConstant::settings().BaseMoveSpeed, 0.1f);
    return std::max(kStuckFactor * distance / speed, kMinStuckLimit);
}

// Called only for a step that has not ended, so the progress values were refreshed in that same
// step.
void InGameRace::ReportStuck() const {
    nlohmann::ordered_json runners = nlohmann::ordered_json::array();
    for (int i = 0; i < static_cast<int>(_characters.size()); ++i) {
        const Character& c = *_characters[i];
        const hd::Vector3 p = c.GetPosition();
        runners.push_back({{"slot", i},
                           {"state", static_cast<int>(c.state())},
                           {"x", p.x},
                           {"y", p.y},
                           {"z", p.z},
                           {"progress", _progress[i]},
                           {"goal", c.isGoal()}});
    }
    hd::Log::Error("race", "the race has not ended after {:.1f} s", _elapsed);
    hd::EventLog::Emit("stuck_race", {{"seconds", _elapsed}, {"bonus", _is_bonus}, {"runners", runners}});
}
