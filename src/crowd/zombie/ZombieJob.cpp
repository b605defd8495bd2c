#include "crowd/zombie/ZombieJob.h"

#include <cmath>
#include <optional>

#include "level/settings/GameConstant.h"

using hd::Quaternion;
using hd::Vector3;

namespace {

using Z = GameConstant::eZombie;
using Action = GameConstant::eZombieAction;
using Standing = GameConstant::eCharacterStateForZombie;

constexpr Vector3 kDown{0.0f, -1.0f, 0.0f};
constexpr float kAirborne = 0.2f;    // ground farther below than this: in the air
constexpr float kNobody = 1000.0f;   // the distance of a search that finds nothing
constexpr float kSameLevel = 0.1f;   // a runner this close in height can be attacked
constexpr float kTurnShare = 0.2f;   // of the way toward the target turned each step
constexpr float kFallFade = 0.9f;    // of a fall's push kept each step
constexpr float kWakeUpTime = 1.0f;  // seconds of getting up after a throw

Vector3 Flat(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

// Everything a rule needs about the zombie being stepped.
struct Self {
    const ZombieStatus& s;
    Vector3 facing;
    bool airborne;
    float ground;
};

// The facing tipped a fifth of the way toward `dir` (a horizontal unit vector or zero).
Vector3 Tipped(Vector3 facing, Vector3 dir) {
    return facing + (dir - facing) * kTurnShare;
}

Quaternion Level(const Self& z) {
    return Quaternion::LookRotation(Tipped(z.facing, Flat(z.facing).normalized()));
}

// FOLLOW toward `target`: turned a fifth of the way there, walking along the new facing.
void Steer(const Self& z, Vector3 target, float speed_rate, ZombieStatus& r) {
    const Vector3 n = Tipped(z.facing, Flat(target - z.s.position).normalized());
    r.state = Z::FOLLOW;
    r.rotation = Quaternion::LookRotation(n);
    r.velocity = n * (z.s.speed * speed_rate * 0.1f);
}

// Leaves the ground: a small push forward and up.
void Fall(const Self& z, float speed_rate, ZombieStatus& r) {
    r.state = Z::FALL;
    r.velocity = (z.facing * (0.1f * z.s.speed) - kDown) * (0.5f * speed_rate);
}

struct Nearest {
    int slot = 0;
    float distance = kNobody;
};

// The nearest valid runner; ties keep the lower slot.
Nearest NearestRunner(std::span<const CharacterStatus> runners, Vector3 from) {
    Nearest best;
    for (size_t j = 0; j < runners.size(); ++j) {
        if (runners[j].state == Standing::INVALID) continue;
        const float d = Vector3::Distance(from, runners[j].position);
        if (d < best.distance) best = {static_cast<int>(j), d};
    }
    return best;
}

// A state entered afresh: its timer starts at 0.
void Enter(std::uint8_t state, ZombieStatus& r) {
    r.state = state;
    r.time = 0.0f;
}

bool ClingsTo(const ZombieStatus& z, int slot) {
    return z.state == Z::ATTACK_CLING && z.target_character_index == slot;
}

}  // namespace

ZombieStatus ZombieJob::Step(int index) const {
    const ZombieStatus& s = zombieCurrentArray[static_cast<size_t>(index)];
    const float ground = zombieRayHitArray[static_cast<size_t>(index)].distance;
    const Self z{s, s.rotation * Vector3::forward(), ground > kAirborne, ground};
    const float dt = deltaTime, v = speedRate;
    const ZombieSetting& set = settings;
    const Vector3 home = s.defaultPosition;

    // What the rules set starts cleared; the zombie's own values (speed, ranges, grip) are not
    // carried either, the next snapshot brings them fresh.
    ZombieStatus r = s;
    r.target_character_index = 0;
    r.target_zombie_index = 0;
    r.wantAttack = false;
    r.position = Vector3::zero();
    r.velocity = Vector3::zero();
    r.speed = r.range = r.attackRange = r.clingPower = 0.0f;

    // A zombie index from another stage's snapshot, or a runner slot past the four, reads as an
    // empty record rather than past the buffers.
    auto zombie_at = [&](int i) {
        return i >= 0 && static_cast<size_t>(i) < zombieCurrentArray.size()
                   ? zombieCurrentArray[static_cast<size_t>(i)]
                   : ZombieStatus{};
    };
    // Where an attacker or a clinger aims: its runner, or the clinger it goes through while that one
    // still clings to the same runner (nothing once it has let go).
    auto aim = [&](int slot, Vector3 runner_at) -> std::optional<Vector3> {
        if (s.target_zombie_index < 0) return runner_at;
        const ZombieStatus through = zombie_at(s.target_zombie_index);
        if (!ClingsTo(through, slot)) return std::nullopt;
        return through.position;
    };
    auto runner_in_slot = [&](int slot) {
        return static_cast<size_t>(slot) < characterStateArray.size()
                   ? characterStateArray[static_cast<size_t>(slot)]
                   : CharacterStatus{};
    };

    if (s.position.y <= -10.0f) {
        r.state = Z::DISABLE;
        return r;
    }

    switch (s.state) {
        case Z::IDLE: {
            r.time = 0.0f;
            if (z.airborne) {
                Fall(z, v, r);
                break;
            }
            const Nearest n = NearestRunner(characterStateArray, s.position);
            if (n.distance < s.range) {
                r.state = Z::FOLLOW;
                r.target_character_index = static_cast<std::uint8_t>(n.slot);
            } else if (s.actionType & Action::GoalProduction) {
                r.state = Z::FOLLOW;
                r.rotation = Level(z);
            } else if ((s.actionType & (Action::WalkAround | Action::BackToPosition)) &&
                       Vector3::Distance(s.position, home) > s.attackRange) {
                r.state = Z::FOLLOW;
            } else {
                r.rotation = Level(z);
            }
            break;
        }
        case Z::FOLLOW: {
            if (z.airborne) {
                Fall(z, v, r);
                break;
            }
            const Nearest n = NearestRunner(characterStateArray, s.position);
            r.target_character_index = static_cast<std::uint8_t>(n.slot);
            r.target_zombie_index = -1;
            const CharacterStatus runner = runner_in_slot(n.slot);
            if (n.distance > s.range) {
                const bool at_home = Vector3::Distance(s.position, home) <= s.attackRange;
                auto give_up = [&] {
                    r.state = Z::IDLE;
                    r.defaultPosition = s.position;
                    r.target_character_index = 0;
                };
                if (s.actionType & Action::GoalProduction) {
                    Steer(z, s.position + Vector3::forward(), v, r);
                } else if (s.actionType & Action::WalkAround) {
                    if (at_home) {
                        Steer(z, home, v, r);
                        r.walkAroundIndex = s.walkAroundIndex + 1;
                        r.time = 0.0f;
                    } else if (s.time < set.zombieReturnTime) {
                        Steer(z, home, v, r);
                        r.time = s.time + dt;
                    } else {
                        give_up();
                        r.actionType = static_cast<std::uint8_t>(s.actionType & ~Action::WalkAround);
                    }
                } else if (s.actionType & Action::BackToPosition) {
                    if (at_home) {
                        r.state = Z::IDLE;
                        r.target_character_index = 0;
                    } else if (s.time < set.zombieReturnTime) {
                        Steer(z, home, v, r);
                        r.time = s.time + dt;
                    } else {
                        give_up();
                    }
                } else {
                    r.state = Z::IDLE;
                    r.target_character_index = 0;
                }
            } else if (n.distance < s.attackRange) {
                Steer(z, runner.position, v, r);
                r.wantAttack = runner.state == Standing::STANDING &&
                               std::fabs(runner.position.y - s.position.y) < kSameLevel;
            } else {
                // Out of reach: aim through the nearest zombie already clinging to that runner.
                int chosen = -1;
                float best = kNobody;
                for (int j : clingers.Of(n.slot)) {
                    if (j == index) continue;
                    const float d =
                        Vector3::Distance(s.position, zombieCurrentArray[static_cast<size_t>(j)].position);
                    if (d < best) {
                        best = d;
                        chosen = j;
                    }
                }
                if (chosen >= 0 && best < s.range) {
                    Steer(z, zombieCurrentArray[static_cast<size_t>(chosen)].position, v, r);
                    if (best < s.attackRange) {
                        r.wantAttack = true;
                        r.target_zombie_index = chosen;
                    }
                } else {
                    Steer(z, runner.position, v, r);
                }
            }
            break;
        }
        case Z::ATTACK: {
            if (z.airborne) {
                Fall(z, v, r);
                break;
            }
            const int slot = s.target_character_index;
            const CharacterStatus runner = runner_in_slot(slot);
            if (runner.state == Standing::INVALID) {
                Enter(Z::IDLE, r);
                break;
            }
            const std::optional<Vector3> aimed = aim(slot, runner.position);
            if (!aimed) {
                Enter(Z::IDLE, r);
                break;
            }
            const Vector3 target = *aimed;
            r.time = s.time + dt;
            r.rotation = Quaternion::LookRotation(Tipped(z.facing, Flat(target - s.position).normalized()));
            r.target_character_index = static_cast<std::uint8_t>(slot);
            r.target_zombie_index = s.target_zombie_index;
            if (r.time <= set.clingDelay) break;
            const Vector3 d = Flat(target - s.position);
            const float length = d.magnitude();
            if (runner.isNonCling || runner.state != Standing::STANDING || length >= s.attackRange) {
                Enter(Z::IDLE, r);
            } else {
                // The offset itself, not its unit vector: the first hold lands nearer than later ones.
                Enter(Z::ATTACK_CLING, r);
                r.position = s.position + d * ((length - set.clingRange) * 0.5f);
            }
            break;
        }
        case Z::ATTACK_CLING: {
            if (z.airborne) {
                Fall(z, v, r);
                break;
            }
            const int slot = s.target_character_index;
            CharacterStatus runner{};
            for (const CharacterStatus& c : characterStateArray)
                if (c.index == slot) {
                    runner = c;
                    break;
                }
            const std::optional<Vector3> aimed = aim(slot, runner.position);
            if (!aimed) {
                Enter(Z::DAMAGE, r);
                break;
            }
            const Vector3 target = *aimed;
            const Vector3 d = Flat(target - s.position);
            r.rotation = Quaternion::LookRotation(Tipped(z.facing, d.normalized()));
            r.position = s.position + d.normalized() * ((d.magnitude() - set.clingRange) * 0.5f);
            r.target_character_index = static_cast<std::uint8_t>(slot);
            r.target_zombie_index = s.target_zombie_index;
            const bool holds =
                runner.breakClingPower <= s.clingPower || runner.breakClingPower <= runner.maxClingPower;
            if (runner.state != Standing::STANDING || !holds) {
                Enter(Z::DAMAGE, r);
            }
            break;
        }
        case Z::DAMAGE:
            if (z.airborne) {
                Fall(z, v, r);
                break;
            }
            // The knock-back push comes once, on the state's first step: back and up.
            if (s.time == 0.0f) r.velocity = -(z.facing * set.knockbackTime + kDown);
            r.time = s.time + dt;
            if (r.time > set.knockbackTime) {
                Enter(Z::IDLE, r);
            }
            break;
        case Z::FALL:
            r.velocity = s.velocity * kFallFade;
            r.rotation = Level(z);
            if (z.ground < kAirborne) {
                r.state = Z::IDLE;
                r.defaultPosition = s.position;  // the landing point is the new home
            }
            break;
        case Z::TUMBLE:
            r.time = s.time + dt;
            if (r.time > set.tumbleTime) {
                Enter(Z::IDLE, r);
            }
            break;
        case Z::LIFTED_FALL:
            r.velocity = s.velocity * kFallFade;
            if (z.ground < kAirborne) {
                Enter(Z::LIFTED_WAKEUP, r);
            }
            break;
        case Z::LIFTED_WAKEUP:
            r.time = s.time + dt;
            if (r.time > kWakeUpTime) {
                r.state = Z::IDLE;
                r.defaultPosition = s.position;
            }
            break;
        default:  // LIFTED and RUN follow their carrier; DISABLE and unknown values stay as they are
            break;
    }
    return r;
}
