#include "bot/RacePilot.h"

#include <algorithm>
#include <cmath>

#include "level/gimmick/Gimmick_Base.h"
#include "level/runner/Character.h"
#include "level/stage/CoinObject.h"
#include "level/stage/StageController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedInput.h"

namespace {

// Where the thumb rests: the middle of the screen, a little low, as one holds a phone.
constexpr float kPressHeight = 0.4f;
// How fast the aiming error wanders (radians a second at most).
constexpr float kAimDrift = 0.6f;
// No point passed and no kProgressStep closer to the next for kHeldUpTime seconds: back off for kBackOffTime,
// running at kBackOffAngle from the course (more than a right angle: back and aside).
constexpr float kProgressStep = 0.3f;
constexpr float kHeldUpTime = 2.5f;
constexpr float kBackOffTime = 0.8f;
constexpr float kBackOffAngle = 2.3f;

// A bonus run is a line of coins: they are the course to follow, in course order.
std::vector<hd::Vector3> CourseOf(const StageController& stage, bool is_bonus) {
    if (!is_bonus) return PathFollower::PathOf(stage);
    std::vector<CoinObject*> coins;
    stage.gameObject()->GetComponentsInChildren<CoinObject>(coins, true);
    std::vector<hd::Vector3> points;
    for (CoinObject* coin : coins) points.push_back(coin->transform()->position());
    std::sort(points.begin(), points.end(), [](hd::Vector3 a, hd::Vector3 b) { return a.z < b.z; });
    if (points.empty()) return PathFollower::PathOf(stage);
    return points;
}

RacePilot::Skill DrawSkill(hd::RandomStream& random) {
    RacePilot::Skill s;
    s.lapse_per_second = random.Range(0.0f, 0.12f);
    s.lapse_min = 0.3f;
    s.lapse_max = random.Range(0.6f, 2.0f);
    s.shake_reaction = random.Range(0.15f, 0.6f);
    s.shake_interval = random.Range(0.07f, 0.14f);
    s.aim_error = random.Range(0.0f, 0.25f);
    return s;
}

}  // namespace

RacePilot::RacePilot(const StageController& stage, bool is_bonus, hd::RandomStream& random)
    : _stage(&stage), _random(random), _skill(DrawSkill(random)), _follower(CourseOf(stage, is_bonus)) {}

hd::Vector3 RacePilot::Aim(const Character& player) {
    const hd::Vector3 p = player.GetPosition();
    hd::Vector3 target = _follower.Target(p);
    if (!_stage) return target;
    // A power-up lying close to the way ahead is worth a small detour.
    float best = kGimmickAhead;
    for (const hd::Ref<Gimmick_Base>& gimmick : _stage->GetGimmickList()) {
        if (!gimmick || !gimmick->isAvailable()) continue;
        const hd::Vector3 g = gimmick->position();
        const float ahead = g.z - p.z;
        if (ahead <= 0.3f || ahead >= best || std::fabs(g.x - p.x) > kGimmickAside ||
            std::fabs(g.y - p.y) > 1.0f)
            continue;
        best = ahead;
        target = g;
    }
    return target;
}

void RacePilot::Frame(hd::ScriptedInput& script, int64_t frame, const Character& player, hd::Vector2 screen,
                      float delta_time) {
    if (_lapse_left > 0.0f) {
        _lapse_left -= delta_time;
        return;
    }
    if (_pressed && _random.value() < _skill.lapse_per_second * delta_time) {
        // Looking away for a moment: the finger comes up and the runner stops.
        _lapse_left = _random.Range(_skill.lapse_min, _skill.lapse_max);
        ++_lapses;
        Finish(script, frame);
        return;
    }
    if (!_pressed) {
        _press_at = {screen.x * 0.5f, screen.y * kPressHeight};
        script.Press(frame, _press_at);
        _pressed = true;
    }

    const hd::Vector3 p = player.GetPosition();
    hd::Vector3 to = Aim(player) - p;
    to.y = 0.0f;
    const float length = std::hypot(to.x, to.z);
    const float heading = length > 1e-3f ? std::atan2(to.x, to.z) : 0.0f;
    const float drift = kAimDrift * delta_time;
    _aim_offset = std::clamp(_aim_offset + _random.Range(-drift, drift), -_skill.aim_error, _skill.aim_error);
    float aim = heading + _aim_offset;
    // Held up (a wall that cannot be climbed with zombies hanging on, a runner in the way): a
    // person backs off to one side for a moment and comes at it again.
    if (_backing_off > 0.0f) {
        _backing_off -= delta_time;
        aim = heading + _back_off_side * kBackOffAngle;
    } else if (_follower.next() != _best_next || length < _best_distance - kProgressStep) {
        _best_next = _follower.next();
        _best_distance = length;
        _held_up = 0.0f;
    } else if ((_held_up += delta_time) > kHeldUpTime) {
        _held_up = 0.0f;
        _best_distance = length;
        _backing_off = kBackOffTime;
        _back_off_side = _random.value() < 0.5f ? -1.0f : 1.0f;
    }
    script.Move(frame, _press_at + PathFollower::DragFor({std::sin(aim), 0.0f, std::cos(aim)}, screen.x));

    // Zombies hanging on: a quick rhythm of presses shakes them off.
    if (!player.isClingZombie()) {
        _cling_time = 0.0f;
        return;
    }
    if (_cling_time == 0.0f) _next_shake = _skill.shake_reaction;
    _cling_time += delta_time;
    if (_cling_time < _next_shake) return;
    script.KeyPress(frame, hd::eKeyCode::Space);
    ++_shake_presses;
    _next_shake = _cling_time + _skill.shake_interval;
}

void RacePilot::Finish(hd::ScriptedInput& script, int64_t frame) {
    if (!_pressed) return;
    script.Release(frame, _press_at);
    _pressed = false;
}
