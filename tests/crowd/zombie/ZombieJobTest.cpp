// The zombie step as a pure function: one table row per rule, each a small scene around zombie 0
// (at the origin, facing +z, on the ground) and the fields its result must hold. Fields a row does
// not name must come out as the rules leave them: no push, no hold position, the snapshot's facing,
// home, flags and waypoint count.
#include "crowd/zombie/ZombieJob.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "level/settings/GameConstant.h"
#include "platform/jobs/JobSystem.h"

using hd::Quaternion;
using hd::Vector3;
using Z = GameConstant::eZombie;
using Action = GameConstant::eZombieAction;
using Standing = GameConstant::eCharacterStateForZombie;

namespace {

// The rows are built around these limits and a step of 0.02: an attack timer of 0.49 passes
// clingDelay in one step, while 0.3 does not. Changing a value here shifts the edge cases in the
// table.
ZombieSetting Settings() {
    ZombieSetting s;
    s.clingRange = 1.0f;
    s.clingDelay = 0.5f;
    s.knockbackTime = 0.4f;
    s.zombieReturnTime = 3.0f;
    s.tumbleTime = 1.5f;
    return s;
}

// Home starts at the zombie's own position, so a guard or patrol zombie counts as arrived unless a
// row moves its home. The speed of 3.5 goes with the 0.35 steering push the rows expect.
ZombieStatus Zombie(std::uint8_t state, Vector3 at = {}) {
    ZombieStatus z;
    z.state = state;
    z.speed = 3.5f;
    z.range = 10.0f;
    z.attackRange = 1.0f;
    z.clingPower = 5.0f;
    z.position = at;
    z.defaultPosition = at;
    return z;
}

// Only the distance is filled in. The rows turn on 0.2: the usual 0.1 stands on the ground, and 50
// is what a ray without a hit reports.
hd::RaycastHit Ground(float distance) {
    hd::RaycastHit h;
    h.distance = distance;
    return h;
}

// Holds the buffers one step reads. zombies[i] and hits[i] belong together, so both lists must
// grow and shrink as a pair; zombie 0 is the one under test.
struct Scene {
    std::vector<ZombieStatus> zombies{Zombie(Z::IDLE)};
    std::vector<hd::RaycastHit> hits{Ground(0.1f)};
    std::array<CharacterStatus, 4> runners{};
    float dt = 0.02f, rate = 1.0f;

    Scene() {
        // The index has to match the slot, because a clinging zombie looks its runner up by index
        // and not by position in the array.
        for (int j = 0; j < 4; ++j) runners[j].index = static_cast<std::uint8_t>(j);
    }
    // Fetch this anew after Add or Clinger: growing the vector can move its elements and leave an
    // older reference dangling.
    ZombieStatus& self() { return zombies[0]; }
    // Returns the slot so that a row can set further fields. The array has a fixed size, so this
    // reference stays valid when zombies are added.
    CharacterStatus& Runner(int slot, Vector3 at, std::uint8_t state = Standing::STANDING) {
        runners[slot].state = state;
        runners[slot].position = at;
        return runners[slot];
    }
    // Returns the new zombie's index for use as target_zombie_index. Zombie 0 already exists, so
    // the first one added is 1.
    int Add(ZombieStatus z) {
        zombies.push_back(z);
        hits.push_back(Ground(0.1f));
        return static_cast<int>(zombies.size()) - 1;
    }
    // Zombie `index` clinging to the runner in `slot`.
    int Clinger(int slot, Vector3 at) {
        ZombieStatus z = Zombie(Z::ATTACK_CLING, at);
        z.target_character_index = static_cast<std::uint8_t>(slot);
        return Add(z);
    }
    ZombieJob Job() {
        // Gather needs room for every zombie, as all of them could be clinging. The empty last
        // field is the result array: Step returns its result, and only Execute needs somewhere to
        // write.
        clinging.resize(zombies.size());
        return {hits, zombies, ClingerIndex::Gather(zombies, clinging), runners, dt, rate, Settings(), {}};
    }
    std::vector<int> clinging;
};

// Rotations are compared by the direction they face, so q and -q, which are the same rotation,
// count as equal.
Vector3 Facing(Quaternion q) {
    return q * Vector3::forward();
}
// The facing tipped a fifth of the way back to the horizontal.
Vector3 Levelled(Vector3 f) {
    // For a zombie looking 40 degrees down, f is (0, -0.643, 0.766); a fifth of the way to (0, 0,
    // 1) is (0, -0.514, 0.813), about 32 degrees down after normalising.
    return (f + (Vector3(f.x, 0, f.z).normalized() - f) * 0.2f).normalized();
}
const Quaternion kTilted = Quaternion::Euler(40, 0, 0);  // looking down
const Quaternion kEast = Quaternion::Euler(0, 90, 0);    // facing +x

// What a row demands of the result. An empty velocity or position means zero; an empty facing,
// home, action or walk means unchanged from the snapshot. Both targets default to 0, so a row
// whose result has no zombie to aim through must say -1. The position is a displacement, not a
// place in the world.
struct Expect {
    std::uint8_t state;
    int target = 0;
    int towards = 0;  // target_zombie_index
    bool want = false;
    float time = 0.0f;
    std::optional<Vector3> velocity, position, facing, home;
    std::optional<int> action, walk;
};

struct Row {
    const char* rule;
    std::function<void(Scene&)> arrange;
    Expect expect;
};

const Vector3 kUp{0, 1, 0};

const Row kRows[] = {
    // Rule 0: below the stage.
    {"below -10 any state is out of play, its timer kept",
     [](Scene& s) {
         // A runner one metre away would be chased otherwise, so the row also shows that this rule
         // comes before the state's own.
         s.self() = Zombie(Z::FOLLOW, {0, -10, 0});
         s.self().time = 0.3f;
         s.Runner(0, {0, -10, 1});
     },
     {.state = Z::DISABLE, .time = 0.3f}},
    {"just above -10 it plays on", [](Scene& s) { s.self().position.y = -9.99f; }, {.state = Z::IDLE}},

    // IDLE.
    {"IDLE 1: ground more than 0.2 below: falls with a push forward and up, timer reset",
     [](Scene& s) {
         // 0.21 is just over the limit. An idle zombie's timer goes from 0.7 to 0 as it falls,
         // whereas a following one keeps its timer.
         s.hits[0] = Ground(0.21f);
         s.self().time = 0.7f;
     },
     {.state = Z::FALL, .velocity = Vector3(0, 0.5f, 0.175f)}},
    {"IDLE 1: no ground hit (50) is airborne", [](Scene& s) { s.hits[0] = Ground(50.0f); },
     {.state = Z::FALL, .velocity = Vector3(0, 0.5f, 0.175f)}},
    {"IDLE 1: ground exactly 0.2 below is standing", [](Scene& s) { s.hits[0] = Ground(0.2f); },
     {.state = Z::IDLE, .facing = Vector3(0, 0, 1)}},
    {"IDLE 2: a runner within range is followed",
     [](Scene& s) {
         s.Runner(2, {0, 0, 9.9f});
         s.self().time = 0.4f;
     },
     {.state = Z::FOLLOW, .target = 2}},
    {"IDLE 2: a runner exactly at range is not noticed",
     [](Scene& s) {
         // The tilt makes the outcome visible: had the runner at exactly 10 been noticed, the
         // state would be FOLLOW; instead the zombie reaches the last idle rule and is levelled.
         s.self().rotation = kTilted;
         s.Runner(1, {0, 0, 10});
     },
     {.state = Z::IDLE, .facing = Levelled(Facing(kTilted))}},
    {"IDLE 2: equal distances keep the lower slot; invalid slots are ignored",
     [](Scene& s) {
         // The nearest slot is INVALID and must not win. Slots 1 and 3 tie at 3 m, and only a
         // strictly shorter distance replaces the slot found first.
         s.Runner(0, {0, 0, 1}, Standing::INVALID);
         s.Runner(1, {3, 0, 0});
         s.Runner(3, {-3, 0, 0});
     },
     {.state = Z::FOLLOW, .target = 1}},
    {"IDLE 3: a goal-show zombie sets off levelled",
     [](Scene& s) {
         s.self().actionType = Action::GoalProduction;
         s.self().rotation = kTilted;
     },
     {.state = Z::FOLLOW, .facing = Levelled(Facing(kTilted))}},
    {"IDLE 4: a patrol zombie away from its waypoint sets off",
     [](Scene& s) {
         s.self().actionType = Action::WalkAround;
         // Home is 2 m away, beyond attackRange 1, which doubles as the distance at which a zombie
         // counts as having arrived.
         s.self().defaultPosition = {0, 0, 2};
     },
     {.state = Z::FOLLOW, .home = Vector3(0, 0, 2)}},
    {"IDLE 4: a guard within attackRange of home stays",
     [](Scene& s) {
         s.self().actionType = Action::BackToPosition;
         // Exactly attackRange from home still counts as home.
         s.self().defaultPosition = {0, 0, 1};
     },
     {.state = Z::IDLE, .facing = Vector3(0, 0, 1), .home = Vector3(0, 0, 1)}},
    {"IDLE 5: nothing to do: stays, levelled",
     [](Scene& s) {
         s.self().rotation = kTilted;
         s.self().time = 2.0f;
     },
     {.state = Z::IDLE, .facing = Levelled(Facing(kTilted))}},

    // FOLLOW.
    {"FOLLOW 1: airborne falls, timer kept",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         // The timer must come out as 0.6, and the runner 3 m ahead must not keep the zombie in
         // FOLLOW.
         s.self().time = 0.6f;
         s.hits[0] = Ground(1.0f);
         s.Runner(0, {0, 0, 3});
     },
     {.state = Z::FALL, .time = 0.6f, .velocity = Vector3(0, 0.5f, 0.175f)}},
    {"FOLLOW 3: a goal-show zombie with nobody in sight walks along +z",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.self().actionType = Action::GoalProduction;
         // Steering blends a fifth of the wanted direction into the facing: (1, 0, 0) towards (0,
         // 0, 1) gives (0.8, 0, 0.2). The push uses this blend without normalising it, so a
         // turning zombie moves slower; only the facing is normalised.
         s.self().rotation = kEast;
     },
     {.state = Z::FOLLOW,
      .towards = -1,
      .velocity = Vector3(0.8f, 0, 0.2f) * 0.35f,
      .facing = Vector3(0.8f, 0, 0.2f).normalized()}},
    {"FOLLOW 3: a patrol zombie at its waypoint steers on and counts it",
     [](Scene& s) {
         s.self() = Zombie(Z::FOLLOW);
         s.self().actionType = Action::WalkAround;
         // One metre away counts as arrived. The waypoint count goes from 4 to 5 and the timer
         // from 1 to 0, but home is still the old waypoint in this result, and this step still
         // steers towards it.
         s.self().defaultPosition = {1, 0, 0};
         s.self().walkAroundIndex = 4;
         s.self().time = 1.0f;
     },
     {.state = Z::FOLLOW,
      .towards = -1,
      .velocity = Vector3(0.2f, 0, 0.8f) * 0.35f,
      .facing = Vector3(0.2f, 0, 0.8f).normalized(),
      .home = Vector3(1, 0, 0),
      .walk = 5}},
    {"FOLLOW 3: a patrol zombie on its way keeps walking home",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.self().actionType = Action::WalkAround;
         // Home lies straight behind, so the blend is (0, 0, 0.8) + (0, 0, -0.2) = (0, 0, 0.6).
         // The push shrinks, yet the zombie still faces and moves along +z in this step.
         s.self().defaultPosition = {0, 0, -5};
         s.self().time = 1.0f;
     },
     {.state = Z::FOLLOW,
      .towards = -1,
      .time = 1.02f,
      .velocity = Vector3(0, 0, 0.6f) * 0.35f,
      .facing = Vector3(0, 0, 1),
      .home = Vector3(0, 0, -5)}},
    {"FOLLOW 3: a patrol zombie out of time gives up patrolling where it stands",
     [](Scene& s) {
         s.self() = Zombie(Z::FOLLOW, {2, 0, 2});
         // Only the WalkAround flag is cleared, so NotThrown has to survive. A timer equal to
         // zombieReturnTime is already out of time.
         s.self().actionType = Action::WalkAround | Action::NotThrown;
         s.self().defaultPosition = {0, 0, -5};
         s.self().time = 3.0f;
     },
     {.state = Z::IDLE, .towards = -1, .time = 3.0f, .home = Vector3(2, 0, 2), .action = Action::NotThrown}},
    {"FOLLOW 3: a guard home again stands",
     [](Scene& s) {
         s.self() = Zombie(Z::FOLLOW);
         s.self().actionType = Action::BackToPosition;
         s.self().defaultPosition = {0, 0, 1};
         s.self().time = 2.0f;
     },
     {.state = Z::IDLE, .towards = -1, .time = 2.0f, .home = Vector3(0, 0, 1)}},
    {"FOLLOW 3: a guard on its way walks home",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.self().actionType = Action::BackToPosition;
         s.self().defaultPosition = {0, 0, 4};
         // 2.9 is still under zombieReturnTime 3, so the guard walks on and the timer advances by
         // one step to 2.92.
         s.self().time = 2.9f;
     },
     {.state = Z::FOLLOW,
      .towards = -1,
      .time = 2.92f,
      .velocity = Vector3(0, 0, 0.35f),
      .facing = Vector3(0, 0, 1),
      .home = Vector3(0, 0, 4)}},
    {"FOLLOW 3: a guard out of time makes the spot its new home",
     [](Scene& s) {
         s.self() = Zombie(Z::FOLLOW, {3, 0, 0});
         // Unlike a patrol zombie, a guard that gives up keeps its flag and guards the spot where
         // it stopped.
         s.self().actionType = Action::BackToPosition;
         s.self().defaultPosition = {0, 0, 4};
         s.self().time = 3.5f;
     },
     {.state = Z::IDLE, .towards = -1, .time = 3.5f, .home = Vector3(3, 0, 0), .action = Action::BackToPosition}},
    {"FOLLOW 3: no flag and nobody in sight: stands",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.Runner(3, {0, 0, 10.5f});
     },
     {.state = Z::IDLE, .towards = -1}},
    {"FOLLOW 4: in reach of a standing runner on its level: wants to attack",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         // The step only asks for the attack through wantAttack; the state remains FOLLOW and the
         // zombie keeps walking.
         s.Runner(1, {0, 0, 0.9f});
     },
     {.state = Z::FOLLOW,
      .target = 1,
      .towards = -1,
      .want = true,
      .velocity = Vector3(0, 0, 0.35f),
      .facing = Vector3(0, 0, 1)}},
    {"FOLLOW 4: a runner 0.1 higher is not attacked",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         // The straight distance is about 0.906, still under attackRange, so it is the height that
         // rules the attack out. The push stays flat.
         s.Runner(1, {0, 0.1f, 0.9f});
     },
     {.state = Z::FOLLOW, .target = 1, .towards = -1, .velocity = Vector3(0, 0, 0.35f), .facing = Vector3(0, 0, 1)}},
    {"FOLLOW 4: a runner not standing is not attacked",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.Runner(0, {0.5f, 0, 0}, Standing::NOT_STANDING);
     },
     {.state = Z::FOLLOW,
      .towards = -1,
      .velocity = Vector3(0.2f, 0, 0.8f) * 0.35f,
      .facing = Vector3(0.2f, 0, 0.8f).normalized()}},
    {"FOLLOW 4: a runner exactly at range is still chased",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         // A runner at exactly 10 is kept here though an idle zombie would not notice it, so the
         // limit is exclusive for noticing and inclusive for chasing.
         s.Runner(2, {0, 0, 10});
     },
     {.state = Z::FOLLOW, .target = 2, .towards = -1, .velocity = Vector3(0, 0, 0.35f), .facing = Vector3(0, 0, 1)}},
    {"FOLLOW 5: out of reach, it heads for a clinger within reach and attacks through it",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         // At 1.5 m the runner is out of direct reach. The clinger at index 1 is nearer but holds
         // runner 0, so the zombie must pick index 2, 0.5 m away, and report it in `towards`.
         s.Runner(1, {0, 0, 1.5f});
         s.Clinger(0, {-0.3f, 0, 0});  // another runner's clinger, nearer
         s.Clinger(1, {0.5f, 0, 0});
     },
     {.state = Z::FOLLOW,
      .target = 1,
      .towards = 2,
      .want = true,
      .velocity = Vector3(0.2f, 0, 0.8f) * 0.35f,
      .facing = Vector3(0.2f, 0, 0.8f).normalized()}},
    {"FOLLOW 5: of two clingers to its runner it heads for the nearer, whatever their order",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.Runner(1, {0, 0, 1.5f});
         // Clingers 1, 2 and 3 stand 0.8, 0.5 and 0.5 m away. Index 2 beats 1 by distance and
         // stays ahead of 3 because a tie does not replace it.
         s.Clinger(1, {-0.8f, 0, 0});
         s.Clinger(1, {0.5f, 0, 0});
         s.Clinger(1, {0.5f, 0, 0});  // as near, but later: the first one found stays
     },
     {.state = Z::FOLLOW,
      .target = 1,
      .towards = 2,
      .want = true,
      .velocity = Vector3(0.2f, 0, 0.8f) * 0.35f,
      .facing = Vector3(0.2f, 0, 0.8f).normalized()}},
    {"FOLLOW 5: a clinger in sight but out of reach is only headed for",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.Runner(0, {0, 0, 3});
         // At 2 m the clinger steers the zombie but is beyond attackRange, so no attack is asked
         // for and `towards` stays -1.
         s.Clinger(0, {2, 0, 0});
     },
     {.state = Z::FOLLOW,
      .towards = -1,
      .velocity = Vector3(0.2f, 0, 0.8f) * 0.35f,
      .facing = Vector3(0.2f, 0, 0.8f).normalized()}},
    {"FOLLOW 5: without a clinger it walks to the runner",
     [](Scene& s) {
         s.self().state = Z::FOLLOW;
         s.self().rotation = kEast;
         s.Runner(0, {0, 0, 3});
     },
     {.state = Z::FOLLOW,
      .towards = -1,
      .velocity = Vector3(0.8f, 0, 0.2f) * 0.35f,
      .facing = Vector3(0.8f, 0, 0.2f).normalized()}},

    // ATTACK.
    {"ATTACK 1: airborne falls",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 1;
         s.Runner(1, {0, 0, 0.5f});
         s.hits[0] = Ground(0.5f);
     },
     {.state = Z::FALL, .velocity = Vector3(0, 0.5f, 0.175f)}},
    {"ATTACK 2: its runner gone: stands",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         // The result must drop the lost runner: target goes from 2 to 0 and the timer from 0.3 to
         // 0.
         s.self().target_character_index = 2;
         s.self().time = 0.3f;
         s.Runner(2, {0, 0, 0.5f}, Standing::INVALID);
     },
     {.state = Z::IDLE}},
    {"ATTACK 3: the clinger it aimed through let go: stands",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 1;
         s.self().time = 0.3f;
         s.Runner(1, {0, 0, 1.5f});
         // Add can reallocate the vector that self() refers into. Since C++17 the right side of an
         // assignment is evaluated first, so self() is fetched after the growth; a reference taken
         // earlier would dangle.
         s.self().target_zombie_index = s.Add(Zombie(Z::DAMAGE, {0, 0, 0.5f}));
     },
     {.state = Z::IDLE}},
    {"ATTACK 3: a clinger that clings to another runner does not count",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 1;
         s.Runner(1, {0, 0, 1.5f});
         // The link points at a real clinger, but one holding runner 2 while the attacker is after
         // runner 1, so the chain is broken.
         s.self().target_zombie_index = s.Clinger(2, {0, 0, 0.5f});
     },
     {.state = Z::IDLE}},
    {"ATTACK 5: winding up until clingDelay, turning to the clinger it aims through",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 3;
         // 0.3 + 0.02 is under clingDelay 0.5, so it keeps winding up. The runner is straight
         // ahead, so the expected turn towards +x can only come from the clinger.
         s.self().time = 0.3f;
         s.Runner(3, {0, 0, 1.5f});
         s.self().target_zombie_index = s.Clinger(3, {0.5f, 0, 0});
     },
     {.state = Z::ATTACK, .target = 3, .towards = 1, .time = 0.32f, .facing = Vector3(0.2f, 0, 0.8f).normalized()}},
    {"ATTACK 6: after clingDelay, within reach: clings, moved by the raw offset times (L - clingRange) / 2",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 1;
         s.self().target_zombie_index = -1;
         // 0.49 + 0.02 passes clingDelay. The flat distance L is 0.8, so the factor is (0.8 - 1) /
         // 2 = -0.1 and the raw offset of 0.8 becomes -0.08: a small move back. The 0.05 of height
         // plays no part.
         s.self().time = 0.49f;
         s.Runner(1, {0, 0.05f, 0.8f});
     },
     {.state = Z::ATTACK_CLING,
      .target = 1,
      .towards = -1,
      .position = Vector3(0, 0, 0.8f * -0.1f),
      .facing = Vector3(0, 0, 1)}},
    {"ATTACK 6: a runner in its grace time is not clung to",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 1;
         s.self().target_zombie_index = -1;
         s.self().time = 0.49f;
         // Distance and timer are those of a successful cling, leaving isNonCling as the one
         // reason to fail. The target is kept although the zombie goes idle.
         s.Runner(1, {0, 0, 0.8f}).isNonCling = true;
     },
     {.state = Z::IDLE, .target = 1, .towards = -1, .facing = Vector3(0, 0, 1)}},
    {"ATTACK 6: a runner not standing is not clung to",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 1;
         s.self().target_zombie_index = -1;
         s.self().time = 0.49f;
         s.Runner(1, {0, 0, 0.8f}, Standing::NOT_STANDING);
     },
     {.state = Z::IDLE, .target = 1, .towards = -1, .facing = Vector3(0, 0, 1)}},
    {"ATTACK 6: a runner at attackRange got away",
     [](Scene& s) {
         s.self().state = Z::ATTACK;
         s.self().target_character_index = 1;
         s.self().target_zombie_index = -1;
         s.self().time = 0.49f;
         // Reach is exclusive: exactly attackRange 1 is too far.
         s.Runner(1, {0, 0, 1.0f});
     },
     {.state = Z::IDLE, .target = 1, .towards = -1, .facing = Vector3(0, 0, 1)}},

    // ATTACK_CLING.
    {"ATTACK_CLING 1: airborne falls",
     [](Scene& s) {
         s.self().state = Z::ATTACK_CLING;
         s.Runner(0, {0, 0, 1});
         s.hits[0] = Ground(0.3f);
     },
     {.state = Z::FALL, .velocity = Vector3(0, 0.5f, 0.175f)}},
    {"ATTACK_CLING 4, 6: holds on while its grip beats the shake-off; moved by the unit offset",
     [](Scene& s) {
         s.self().state = Z::ATTACK_CLING;
         s.self().target_character_index = 2;
         s.self().target_zombie_index = -1;
         s.self().time = 0.8f;
         // The shake-off equals the zombie's clingPower of 5, and a tie holds. Here the unit
         // offset is used: (3 - 1) / 2 = 1 along +z, where the raw offset would give 3. The timer
         // stays at 0.8.
         s.Runner(2, {0, 0, 3}).breakClingPower = 5.0f;
     },
     {.state = Z::ATTACK_CLING,
      .target = 2,
      .towards = -1,
      .time = 0.8f,
      .position = Vector3(0, 0, 1),
      .facing = Vector3(0, 0, 1)}},
    {"ATTACK_CLING 6: the crowd's strongest grip holds it on too",
     [](Scene& s) {
         s.self().state = Z::ATTACK_CLING;
         s.self().target_character_index = 2;
         s.self().target_zombie_index = -1;
         // The zombie's own grip of 5 would lose to 7; the runner's maxClingPower of 7 ties with
         // it and keeps the zombie on.
         auto& r = s.Runner(2, {0, 0, 3});
         r.breakClingPower = 7.0f;
         r.maxClingPower = 7.0f;
     },
     {.state = Z::ATTACK_CLING, .target = 2, .towards = -1, .position = Vector3(0, 0, 1), .facing = Vector3(0, 0, 1)}},
    {"ATTACK_CLING 7: a shake-off stronger than both grips knocks it off",
     [](Scene& s) {
         s.self().state = Z::ATTACK_CLING;
         s.self().target_character_index = 2;
         s.self().target_zombie_index = -1;
         s.self().time = 0.8f;
         // 7.5 beats both 5 and 7. The timer drops from 0.8 to 0, which the first DAMAGE step
         // needs to give its push; the move and the turn towards the runner still happen in this
         // step.
         auto& r = s.Runner(2, {0, 0, 3});
         r.breakClingPower = 7.5f;
         r.maxClingPower = 7.0f;
     },
     {.state = Z::DAMAGE, .target = 2, .towards = -1, .position = Vector3(0, 0, 1), .facing = Vector3(0, 0, 1)}},
    {"ATTACK_CLING 5: its runner no longer standing knocks it off",
     [](Scene& s) {
         s.self().state = Z::ATTACK_CLING;
         s.self().target_character_index = 1;
         s.self().target_zombie_index = -1;
         // Facing +x tells move and turn apart: the displacement goes straight towards the runner,
         // while the facing only turns a fifth of the way.
         s.self().rotation = kEast;
         s.Runner(1, {0, 0, 3}, Standing::NOT_STANDING);
     },
     {.state = Z::DAMAGE,
      .target = 1,
      .towards = -1,
      .position = Vector3(0, 0, 1),
      .facing = Vector3(0.8f, 0, 0.2f).normalized()}},
    {"ATTACK_CLING 2: its runner is found by index; none with it reads as an empty record: knocked off",
     [](Scene& s) {
         s.self().state = Z::ATTACK_CLING;
         s.self().target_character_index = 3;
         s.self().target_zombie_index = -1;
         // An empty record must not pull the zombie anywhere, so neither displacement nor turn is
         // expected, although a runner stands in the slot.
         s.Runner(3, {0, 0, 3}).index = 0;  // standing in slot 3, but under another index
     },
     {.state = Z::DAMAGE, .target = 3, .towards = -1}},
    {"ATTACK_CLING 3: the clinger it held on through let go: knocked off where it faces",
     [](Scene& s) {
         s.self().state = Z::ATTACK_CLING;
         s.self().target_character_index = 0;
         s.self().rotation = kEast;
         s.Runner(0, {0, 0, 3});
         // A FOLLOW zombie is no clinger, so the hold breaks before any move or turn: the facing
         // stays +x and both targets come out as 0.
         s.self().target_zombie_index = s.Add(Zombie(Z::FOLLOW, {0, 0, 1}));
     },
     {.state = Z::DAMAGE}},

    // DAMAGE.
    {"DAMAGE 1: airborne falls",
     [](Scene& s) {
         s.self().state = Z::DAMAGE;
         s.hits[0] = Ground(2.0f);
     },
     {.state = Z::FALL, .velocity = Vector3(0, 0.5f, 0.175f)}},
    {"DAMAGE 2: the first step pushes back by knockbackTime and up by 1",
     [](Scene& s) { s.self().state = Z::DAMAGE; },
     {.state = Z::DAMAGE, .time = 0.02f, .velocity = Vector3(0, 1, -0.4f)}},
    {"DAMAGE 3: after knockbackTime it stands, no second push",
     [](Scene& s) {
         s.self().state = Z::DAMAGE;
         // 0.39 + 0.02 passes knockbackTime 0.4. The timer is not zero any more, so the push of
         // the first step must not come again.
         s.self().time = 0.39f;
     },
     {.state = Z::IDLE}},

    // FALL.
    {"FALL: the push fades, levelled, still in the air at exactly 0.2",
     [](Scene& s) {
         s.self().state = Z::FALL;
         s.self().velocity = {1, 2, 3};
         s.self().rotation = kTilted;
         s.self().time = 0.25f;
         // At exactly 0.2 a falling zombie is still in the air, while an idle one still stands, so
         // a zombie on the limit keeps whichever state it has. The velocity fades to nine tenths
         // in each step.
         s.hits[0] = Ground(0.2f);
     },
     {.state = Z::FALL, .time = 0.25f, .velocity = Vector3(0.9f, 1.8f, 2.7f), .facing = Levelled(Facing(kTilted))}},
    {"FALL: landing makes the spot home",
     [](Scene& s) {
         s.self() = Zombie(Z::FALL, {4, 1, 4});
         // Home must move from the origin to the landing spot, or a guard would set off back to
         // where it was before the fall. The velocity still fades in the landing step.
         s.self().defaultPosition = {0, 0, 0};
         s.self().velocity = {0, -2, 0};
         s.hits[0] = Ground(0.19f);
     },
     {.state = Z::IDLE, .velocity = Vector3(0, -1.8f, 0), .facing = Vector3(0, 0, 1), .home = Vector3(4, 1, 4)}},

    // TUMBLE, LIFTED, RUN, LIFTED_FALL, LIFTED_WAKEUP, DISABLE.
    {"TUMBLE: stays down for tumbleTime",
     [](Scene& s) {
         s.self().state = Z::TUMBLE;
         s.self().time = 1.0f;
     },
     {.state = Z::TUMBLE, .time = 1.02f}},
    {"TUMBLE: then stands",
     [](Scene& s) {
         s.self().state = Z::TUMBLE;
         // 1.49 + 0.02 passes tumbleTime 1.5, and the timer starts again at 0.
         s.self().time = 1.49f;
     },
     {.state = Z::IDLE}},
    {"LIFTED: kept, no push of its own",
     [](Scene& s) {
         s.self().state = Z::LIFTED;
         // The old velocity must be cleared and the missing ground ignored: a lifted zombie does
         // not turn into a falling one.
         s.self().velocity = {1, 1, 1};
         s.self().time = 0.5f;
         s.hits[0] = Ground(3.0f);
     },
     {.state = Z::LIFTED, .time = 0.5f}},
    {"RUN: kept", [](Scene& s) { s.self().state = Z::RUN; }, {.state = Z::RUN}},
    {"LIFTED_FALL: in the air at 0.2 the throw fades",
     [](Scene& s) {
         s.self().state = Z::LIFTED_FALL;
         s.self().velocity = {0, 0, 10};
         s.self().time = 0.1f;
         s.hits[0] = Ground(0.2f);
     },
     {.state = Z::LIFTED_FALL, .time = 0.1f, .velocity = Vector3(0, 0, 9)}},
    {"LIFTED_FALL: on the ground it gets up",
     [](Scene& s) {
         s.self().state = Z::LIFTED_FALL;
         s.self().velocity = {0, 0, 10};
         // The usual ground at 0.1 applies here. The timer restarts at 0, so that getting up has
         // its full second, and the throw still fades from 10 to 9.
         s.self().time = 0.1f;
     },
     {.state = Z::LIFTED_WAKEUP, .velocity = Vector3(0, 0, 9)}},
    {"LIFTED_WAKEUP: up within a second",
     [](Scene& s) {
         s.self().state = Z::LIFTED_WAKEUP;
         s.self().time = 0.5f;
     },
     {.state = Z::LIFTED_WAKEUP, .time = 0.52f}},
    {"LIFTED_WAKEUP: after a second it stands, home where it got up, timer not reset",
     [](Scene& s) {
         s.self() = Zombie(Z::LIFTED_WAKEUP, {1, 0, 7});
         s.self().defaultPosition = {};
         // 0.99 + 0.02 = 1.01 ends the second. The timer carries over into IDLE, unlike after
         // TUMBLE or DAMAGE.
         s.self().time = 0.99f;
     },
     {.state = Z::IDLE, .time = 1.01f, .home = Vector3(1, 0, 7)}},
    {"DISABLE: stays out of play",
     [](Scene& s) {
         s.self().state = Z::DISABLE;
         s.Runner(0, {0, 0, 1});
     },
     {.state = Z::DISABLE}},
    {"an unknown state value is kept", [](Scene& s) { s.self().state = 13; }, {.state = 13}},
};

::testing::AssertionResult Near(Vector3 got, Vector3 want) {
    // A NaN in the result fails too, because comparing it with the limit is false.
    if ((got - want).magnitude() < 1e-4f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << got.x << ", " << got.y << ", " << got.z << ") instead of ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

template <class T>
bool Bits(const T& a, const T& b) {
    // Suits types without padding. Unlike ==, it tells 0.0f from -0.0f and accepts equal NaN bits.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Field by field, so padding bytes do not count.
bool SameBits(const ZombieStatus& a, const ZombieStatus& b) {
    // A field added to ZombieStatus has to be added here as well, or a difference in it goes
    // unseen.
    return a.state == b.state && a.target_character_index == b.target_character_index &&
           a.target_zombie_index == b.target_zombie_index && Bits(a.speed, b.speed) &&
           Bits(a.range, b.range) && a.actionType == b.actionType && Bits(a.attackRange, b.attackRange) &&
           Bits(a.clingPower, b.clingPower) && a.wantAttack == b.wantAttack && Bits(a.position, b.position) &&
           Bits(a.rotation, b.rotation) && Bits(a.velocity, b.velocity) && Bits(a.time, b.time) &&
           Bits(a.defaultPosition, b.defaultPosition) && a.walkAroundIndex == b.walkAroundIndex;
}

}  // namespace

TEST(ZombieJobTest, EachRuleAsTabled) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.rule);
        // A new scene for each row, so that no row depends on what an earlier one arranged.
        Scene scene;
        row.arrange(scene);
        // The snapshot is copied before the step because the fallbacks below compare against the
        // values that went in.
        const ZombieStatus in = scene.self();
        const ZombieStatus out = scene.Job().Step(0);
        const Expect& e = row.expect;
        EXPECT_EQ(out.state, e.state);
        EXPECT_EQ(out.target_character_index, e.target);
        EXPECT_EQ(out.target_zombie_index, e.towards);
        EXPECT_EQ(out.wantAttack, e.want);
        EXPECT_NEAR(out.time, e.time, 1e-5f);
        // An unnamed velocity or position must be zero; an unnamed facing, home, flag set or
        // waypoint count must equal the input's.
        EXPECT_TRUE(Near(out.velocity, e.velocity.value_or(Vector3::zero()))) << "velocity";
        EXPECT_TRUE(Near(out.position, e.position.value_or(Vector3::zero()))) << "position";
        EXPECT_TRUE(Near(Facing(out.rotation), e.facing.value_or(Facing(in.rotation)))) << "facing";
        EXPECT_TRUE(Near(out.defaultPosition, e.home.value_or(in.defaultPosition))) << "home";
        EXPECT_EQ(out.actionType, e.action.value_or(in.actionType));
        EXPECT_EQ(out.walkAroundIndex, e.walk.value_or(in.walkAroundIndex));
        // The zombie's own values come fresh with each snapshot, never from a result.
        EXPECT_EQ(out.speed, 0.0f);
        EXPECT_EQ(out.range, 0.0f);
        EXPECT_EQ(out.attackRange, 0.0f);
        EXPECT_EQ(out.clingPower, 0.0f);
    }
}

TEST(ZombieJobTest, TheCrowdSpeedRateScalesPushesAndTimers) {
    Scene walk;
    walk.rate = 0.2f;
    // The caller scales dt, the step scales the push: 0.35 * 0.2 = 0.07, while the timer just adds
    // the dt of 0.004 it was given.
    walk.dt = 0.2f * 0.02f;
    walk.self().state = Z::FOLLOW;
    walk.self().actionType = Action::BackToPosition;
    walk.self().defaultPosition = {0, 0, 4};
    const ZombieStatus steered = walk.Job().Step(0);
    EXPECT_TRUE(Near(steered.velocity, Vector3(0, 0, 0.35f * 0.2f)));
    EXPECT_NEAR(steered.time, 0.004f, 1e-7f);

    // The same scene lifted off the ground. The fall's push is scaled as well, from (0, 0.5,
    // 0.175) to (0, 0.1, 0.035).
    walk.hits[0] = Ground(1.0f);
    EXPECT_TRUE(Near(walk.Job().Step(0).velocity, Vector3(0, 0.5f, 0.175f) * 0.2f));
}

TEST(ZombieJobTest, StaleIndicesReadAsEmptyRecordsInsteadOfPastTheBuffers) {
    // An attacker aiming through a zombie of a longer list, or at a slot past the four.
    Scene through;
    through.self().state = Z::ATTACK;
    through.self().target_character_index = 0;
    // The list holds one zombie, so index 7 is past its end. It has to read as a zombie that is
    // not clinging, which sends an attacker to IDLE and a clinger to DAMAGE.
    through.self().target_zombie_index = 7;
    through.Runner(0, {0, 0, 1});
    EXPECT_EQ(through.Job().Step(0).state, Z::IDLE);
    through.self().state = Z::ATTACK_CLING;
    EXPECT_EQ(through.Job().Step(0).state, Z::DAMAGE);

    Scene slot;
    slot.self().state = Z::ATTACK;
    // Only slots 0 to 3 exist; slot 9 must read as a runner that is gone.
    slot.self().target_character_index = 9;
    slot.self().target_zombie_index = -1;
    EXPECT_EQ(slot.Job().Step(0).state, Z::IDLE);
}

TEST(ZombieJobTest, ResultsDoNotDependOnOrderOrThreads) {
    // A packed crowd around four runners, each zombie in some state: stepping it forward on one
    // thread, backward, and on four threads writes the same bits.
    Scene crowd;
    const std::uint8_t states[] = {Z::IDLE, Z::FOLLOW, Z::ATTACK, Z::ATTACK_CLING, Z::DAMAGE, Z::FALL};
    // The runners stand at x 0, 2, 4 and 6, inside the grid of zombies built below.
    for (int j = 0; j < 4; ++j) crowd.Runner(j, {j * 2.0f, 0, 5.0f});
    // Both lists are emptied together, removing the default zombie, so that hits and zombies stay
    // paired.
    crowd.zombies.clear();
    crowd.hits.clear();
    for (int i = 0; i < 300; ++i) {
        // A grid of 17 to a row, half a metre apart, with the six states in turn.
        ZombieStatus z = Zombie(states[i % 6], {(i % 17) * 0.5f, 0, (i / 17) * 0.5f});
        z.target_character_index = static_cast<std::uint8_t>(i % 4);
        // Every fifth zombie aims through another. Some links hit a clinger, such as 45 to 15, and
        // others do not, such as 5 to 35, which is falling, so both outcomes are covered.
        z.target_zombie_index = i % 5 == 0 ? (i * 7) % 300 : -1;
        // Timers run from 0 to 0.78, on both sides of knockbackTime 0.4 and clingDelay 0.5.
        z.time = (i % 40) * 0.02f;
        z.rotation = Quaternion::Euler(0, i * 13.0f, 0);
        crowd.Add(z);
        crowd.hits.back().distance = i % 11 == 0 ? 50.0f : 0.1f;
    }
    std::vector<ZombieStatus> forward(300), backward(300), parallel(300);
    ZombieJob job = crowd.Job();
    // The results go to a buffer apart from the snapshot. Writing them over the zombies would let
    // a later step read an already moved neighbour, and the order would matter.
    job.zombieResultArray = forward;
    for (int i = 0; i < 300; ++i) job.Execute(i);
    job.zombieResultArray = backward;
    for (int i = 299; i >= 0; --i) job.Execute(i);
    job.zombieResultArray = parallel;
    hd::JobSystem pool(3);
    // The lambda holds job by reference, and the comparison reads the buffer, so the work must be
    // completed before going on.
    pool.Schedule(300, 10, [&](int i) { job.Execute(i); }).Complete();
    for (int i = 0; i < 300; ++i) {
        EXPECT_TRUE(SameBits(forward[i], backward[i])) << "zombie " << i;
        EXPECT_TRUE(SameBits(forward[i], parallel[i])) << "zombie " << i;
    }
}
