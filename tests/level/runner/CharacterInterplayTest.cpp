// Push contests, lifting and throwing, the zombie crowd's side, gimmick effects, respawning and
// the goal walk, on real physics.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "RaceFixture.h"
#include "framework/routine/Co.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collision.h"

namespace {

// Places scripted runners and test zombies on plain floors, lets physics run until an awaited
// state appears, then reads the runner's flags, state and position. A contest passes through three
// stages: contact sets is_compete on both runners, isCompeteRunning marks the one that started it,
// and the lift and throw follow if contact lasts. Effects of the crowd and the gimmicks are fed in
// by direct calls, so their timers can be checked against simulated time. Tests must lay ground
// before simulating unless falling is what they are about.
class CharacterInterplayTest : public RaceFixture {
protected:
    // The slab is centred half a unit down and is 1 thick, so its top lies at y = 0, the height at
    // which the tests place their runners.
    void Arena() { Floor({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }
    /// A runner at `position` facing `facing`, wishing to move that way.
    ScriptedRunner* Runner(hd::Vector3 position, hd::Vector3 facing, int layer, Levels levels = {}) {
        auto* runner = CreateRunner(position, layer, levels);
        // The heading is set here, before the race starts, because CreateRunner is given only a
        // position. The wish to move gets the same direction, but the move flag is left for each
        // test to set, so a runner can be placed without walking off.
        runner->SetTransform(position, hd::Quaternion::LookRotation(facing));
        runner->IngameStart();
        runner->setMoveVec(facing);
        return runner;
    }
    // Two runners of the given power levels running into each other along z.
    std::pair<ScriptedRunner*, ScriptedRunner*> Clash(int power_a = 1, int power_b = 1) {
        // The floor is laid here, so a test that calls Clash must not call Arena as well.
        Arena();
        // The runners start 2 apart on separate layers, face to face. The middle level is the
        // power that decides who starts the contest; the other two stay at 1.
        auto* a =
            Runner({0.0f, 0.0f, -1.0f}, hd::Vector3::forward(), kLayer(Layer::Player1), {1, power_a, 1});
        auto* b = Runner({0.0f, 0.0f, 1.0f}, hd::Vector3::back(), kLayer(Layer::Player2), {1, power_b, 1});
        a->move = b->move = true;
        return {a, b};
    }
};

// Follows one contest from contact to the end of the throw. Each wait begins where the last one
// stopped, so the order of the stages is tested along with the stages themselves.
TEST_F(CharacterInterplayTest, EqualPowerTheFirstToStartLiftsAndThrowsTheOtherWhoRespawnsOnLanding) {
    auto [a, b] = Clash();
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return a->is_compete(); }));
    EXPECT_TRUE(b->is_compete());
    // Only one contest: the first to start it (the lower side of the pair hears of it first).
    EXPECT_NE(a->isCompeteRunning(), b->isCompeteRunning());
    // Both runners carry is_compete by now, so only isCompeteRunning tells them apart. With equal
    // power the test accepts either as winner and names the roles from the flag.
    ScriptedRunner* winner = a->isCompeteRunning() ? a : b;
    ScriptedRunner* loser = winner == a ? b : a;
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return loser->state() == State::Carried; }));
    EXPECT_EQ(winner->state(), State::LiftUp);
    EXPECT_EQ(winner->liftUpCharacter(), loser);
    // The loser must really be held up at the winner's lift point, not just be in the Carried
    // state. The 0.3 leaves room for the hold to lag behind the point.
    EXPECT_NEAR(loser->GetPosition().y, winner->liftUpTransform()->position().y, 0.3f);

    ASSERT_TRUE(SimulateUntil(2.0, [&] { return loser->state() == State::Throw; }));
    // Thrown sideways (the thrower's right or left) at the thrower's throw power.
    const hd::Vector3 v = loser->rigidbody()->velocity();
    // The dot product with the thrower's right axis is positive for a throw to the right and
    // negative for one to the left, so the absolute value accepts both. Gravity does not disturb
    // it, as the axis is level.
    EXPECT_NEAR(std::fabs(hd::Vector3::Dot(v, winner->transform()->right())), winner->throwPower(), 0.5f);
    // The loser has to be released from the contest by the time it respawns, while the winner may
    // still be finishing its throw. That is why the winner's flags are checked after a second
    // wait.
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return loser->state() == State::Respawn; }));
    EXPECT_FALSE(loser->is_compete());
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return winner->state() != State::LiftUp; }));
    EXPECT_FALSE(winner->is_compete());
    EXPECT_EQ(winner->liftUpCharacter(), nullptr);
}

// The weaker runner is the first of the pair here, the side that would hear of the contact first,
// so a contest started by b shows that power 10 against 1 outweighs that order.
TEST_F(CharacterInterplayTest, TheStrongerRunnerStartsTheContest) {
    auto [a, b] = Clash(1, 10);
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return b->isCompeteRunning(); }));
    EXPECT_FALSE(a->isCompeteRunning());
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return a->state() == State::Carried; }));
    EXPECT_EQ(b->liftUpCharacter(), a);
}

TEST_F(CharacterInterplayTest, BreakingContactBeforeTheContestEndsLiftsNothing) {
    auto [a, b] = Clash();
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return a->is_compete(); }));
    // Both stop walking before b is moved away; otherwise they would run back together and could
    // start a new contest.
    a->move = b->move = false;
    b->SetTransform({0.0f, 0.0f, 6.0f}, b->transform()->rotation());
    // One second is the limit within which the equal contest above has to reach Carried, so a
    // contest that wrongly went on would show up as a lift here.
    Simulate(1.0);
    EXPECT_FALSE(a->is_compete());
    EXPECT_FALSE(b->is_compete());
    EXPECT_FALSE(a->isCompeteRunning() || b->isCompeteRunning());
    EXPECT_NE(a->state(), State::LiftUp);
    EXPECT_NE(b->state(), State::Carried);
}

// A contact message with no point on the runner's own collider cannot start a contest, and must
// not leave the contest flags set: a runner with them set can never push, wall-jump or lift again.
TEST_F(CharacterInterplayTest, AContactWithoutAPointLeavesNoContestFlags) {
    Arena();
    auto* a = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    auto* b = Runner({3.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player2));
    // The contacts list stays empty on purpose. The runners stand 3 apart and do not walk, so the
    // message passed in by hand is the only contact there is.
    hd::Collision contact;
    contact.gameObject = b->gameObject();
    contact.collider = b->GetComponent<hd::Collider>();
    a->OnCollisionEnter(contact);
    EXPECT_FALSE(a->is_compete());
    EXPECT_FALSE(b->is_compete());
    // The same pointless contact is tried with a zombie, since a runner pushes zombies too and
    // could be left with its own flag set.
    TestZombie* zombie = CreateZombie({-3.0f, 0.0f, 0.0f});
    contact.gameObject = zombie->gameObject();
    contact.collider = zombie->GetComponent<hd::Collider>();
    a->OnCollisionEnter(contact);
    EXPECT_FALSE(a->is_compete());
}

// A runner knocked down while it throws keeps the finished throw's handle until it is up again;
// a contest it wins meanwhile lifts nothing and must clear both runners' flags.
TEST_F(CharacterInterplayTest, AContestThatCannotLiftClearsBothFlags) {
    Arena();
    // Power 10 makes a the sure winner against c and later against b, so the runner that gets
    // knocked down is also the one whose contests are watched.
    auto* a = Runner({0.0f, 0.0f, -1.0f}, hd::Vector3::forward(), kLayer(Layer::Player1), {1, 10, 1});
    auto* c = Runner({0.0f, 0.0f, 1.0f}, hd::Vector3::back(), kLayer(Layer::Player3));
    a->move = c->move = true;
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return a->state() == State::LiftUp; }));
    // The knock-down must come during LiftUp: the throw of c still runs to its end, as the next
    // wait shows, while a is already in Tumble.
    a->Thunder();
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return c->state() == State::Throw; }));
    a->move = false;
    EXPECT_EQ(a->state(), State::Tumble);
    // b arrives only after c has been thrown, and close by, because it must touch a while a is
    // still down. Once a is up again the case under test is gone.
    auto* b = Runner({0.0f, 0.0f, 1.5f}, hd::Vector3::back(), kLayer(Layer::Player2));
    b->move = true;
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return a->isCompeteRunning(); }));
    // The contest has to run out by itself. What follows checks the result of a win without a
    // lift: no flags on either side and b not carried.
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return !a->isCompeteRunning(); }));
    Frame();
    EXPECT_FALSE(a->is_compete());
    EXPECT_FALSE(b->is_compete());
    EXPECT_NE(b->state(), State::Carried);
}

TEST_F(CharacterInterplayTest, ARunnerPushesLiftsAndThrowsAZombie) {
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    TestZombie* zombie = CreateZombie({0.0f, 0.0f, 1.5f});
    zombie->GetComponent<hd::Rigidbody>()->setMass(50.0f);
    runner->move = true;
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return static_cast<bool>(zombie->lifted_at); }));
    // A zombie is held at the same transform as a carried runner, so both kinds of lift share one
    // hold point.
    EXPECT_EQ(zombie->lifted_at.get(), runner->liftUpTransform());
    EXPECT_EQ(runner->state(), State::LiftUp);
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return zombie->released; }));
    // The whole throw power must be in the velocity, and the next check finds no upward part in
    // it, so the throw is level, as it is for runners.
    EXPECT_NEAR(zombie->release_velocity.magnitude(), runner->throwPower(), 1e-4f);
    EXPECT_NEAR(hd::Vector3::Dot(zombie->release_velocity, hd::Vector3::up()), 0.0f, 1e-4f);
}

// Invincibility replaces the contest: a touched zombie tumbles instead of being lifted, and a
// touched runner tumbles while the invincible one keeps moving.
TEST_F(CharacterInterplayTest, AnInvincibleRunnerKnocksZombiesDownAndPushesRunnersAside) {
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    TestZombie* zombie = CreateZombie({0.0f, 0.0f, 1.5f});
    runner->Invincible();
    ASSERT_TRUE(runner->isInvincible());
    EXPECT_FLOAT_EQ(runner->characterSpeed(), GameConstant::settings().GimmickInvincibleRate);
    runner->move = true;
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return zombie->tumbles > 0; }));
    EXPECT_FALSE(zombie->lifted_at);

    // The runner stops and settles first, so that the second runner can be placed 2.5 ahead of a
    // position that no longer changes.
    runner->move = false;
    Simulate(0.2);
    auto* other = Runner(runner->GetPosition() + hd::Vector3{0.0f, 0.0f, 2.5f}, hd::Vector3::back(),
                         kLayer(Layer::Player2));
    runner->move = true;
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return other->state() == State::Tumble; }));
    EXPECT_EQ(runner->state(), State::Moving);

    // Invincible, it cannot be knocked down.
    runner->Thunder();
    runner->Tumble();
    EXPECT_NE(runner->state(), State::Tumble);
}

// The first argument of SetJobParameter is the number of clinging zombies. While a push is running
// a count of 1 is ignored and 2 is not; the next test shows that 1 is enough for a runner that is
// not pushing.
TEST_F(CharacterInterplayTest, OneClingingZombieDoesNotSlowAPushingRunnerTwoDo) {
    auto [a, b] = Clash(10, 1);
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return a->isCompeteRunning(); }));
    a->SetJobParameter(1, 0.5f, 1.0f, hd::Vector3::zero());
    EXPECT_FALSE(a->isClingZombie());
    a->SetJobParameter(2, 0.5f, 1.0f, hd::Vector3::zero());
    EXPECT_TRUE(a->isClingZombie());
    EXPECT_FLOAT_EQ(a->decelerationValue(), 0.5f);
}

TEST_F(CharacterInterplayTest, ZombiesLettingGoGiveTimeWithoutClinging) {
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    runner->SetJobParameter(1, 0.5f, 1.0f, {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(runner->isClingZombie());
    EXPECT_EQ(runner->nearestZombieDirection(), (hd::Vector3{1.0f, 0.0f, 0.0f}));
    // A count dropping from 1 to 0 is what starts the non-cling time. The runner then reports
    // isNonCling to the crowd until ZombieNonClingTime has passed, and the extra 0.2 s steps past
    // that end.
    runner->SetJobParameter(0, 0.0f, 0.0f, hd::Vector3::zero());
    EXPECT_FALSE(runner->isClingZombie());
    EXPECT_TRUE(runner->isNonClingZombie());
    EXPECT_TRUE(runner->GetStatusForZombie().isNonCling);
    Simulate(GameConstant::settings().ZombieNonClingTime + 0.2);
    EXPECT_FALSE(runner->isNonClingZombie());
}

TEST_F(CharacterInterplayTest, TapsFasterThanTheDetachTimeAccumulateBreakPowerAPauseResetsIt) {
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    // One tap adds the runner's power times one fixed step, so five taps without a reset come to
    // five times this value.
    const float per_tap = runner->characterPower() * hd::Time::fixedDeltaTime();
    auto cling = [&] { runner->SetJobParameter(2, 0.5f, 100.0f, hd::Vector3::zero()); };
    for (int tap = 0; tap < 5; ++tap) {
        // One tap is made ready per round and used up in the steps that follow. If it stayed
        // pending, each of the ten steps would add power and the sum would be far above five taps.
        runner->detach_actions = 1;
        for (int i = 0; i < 10; ++i) {  // 0.2 s apart, below ZombieDetachTime (0.5)
            cling();
            Step();
        }
    }
    // The last tap is 0.2 s old here, still inside the 0.5 s limit, so nothing has been reset. The
    // next loop takes the pause to 0.8 s.
    EXPECT_NEAR(runner->breakClingPower(), 5.0f * per_tap, 1e-5f);
    for (int i = 0; i < 30; ++i) {  // 0.6 s without a tap
        cling();
        Step();
    }
    EXPECT_FLOAT_EQ(runner->breakClingPower(), 0.0f);
}

// States are forced with setState and no step is run between, so each status is read for exactly
// the state in the table. The index of 2 shows that the runner's own index is passed on.
TEST_F(CharacterInterplayTest, TheCrowdSeesARunnerStandingOnlyInWaitMovingAndLiftUp) {
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    runner->setIndex(2);
    const struct {
        State state;
        std::uint8_t seen;
    } cases[] = {{State::Wait, GameConstant::eCharacterStateForZombie::STANDING},
                 {State::Moving, GameConstant::eCharacterStateForZombie::STANDING},
                 {State::LiftUp, GameConstant::eCharacterStateForZombie::STANDING},
                 {State::Climb, GameConstant::eCharacterStateForZombie::NOT_STANDING},
                 {State::Through, GameConstant::eCharacterStateForZombie::NOT_STANDING},
                 {State::Carried, GameConstant::eCharacterStateForZombie::NOT_STANDING}};
    for (const auto& c : cases) {
        runner->setState(c.state);
        const CharacterStatus s = runner->GetStatusForZombie();
        EXPECT_EQ(s.state, c.seen) << static_cast<int>(c.state);
        EXPECT_EQ(s.index, 2);
        EXPECT_EQ(s.position, runner->GetPosition());
    }
}

TEST_F(CharacterInterplayTest, OverlappingSpeedGimmicksEndAtTheFirstTimer) {
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    const GameSettings& s = GameConstant::settings();
    runner->SpeedUp();
    EXPECT_FLOAT_EQ(runner->speedRate(), s.GimmickSpeedUpRate);
    // The runner's speed without a gimmick is 5, and the rate multiplies it.
    EXPECT_FLOAT_EQ(runner->moveSpeed(), 5.0f * s.GimmickSpeedUpRate);
    Simulate(2.5);
    runner->SpeedDown();
    EXPECT_FLOAT_EQ(runner->speedRate(), s.GimmickSpeedDownRate);
    // Speed-up (5 s) ends at 5 s, before speed-down (3 s from 2.5 s).
    Simulate(s.GimmickSpeedUpTime - 2.5 - 0.1);
    // This is 4.9 s after the speed-up: 2.5 + (5 - 2.5 - 0.1). The later gimmick's rate still
    // holds.
    EXPECT_FLOAT_EQ(runner->speedRate(), s.GimmickSpeedDownRate);
    Simulate(0.2);
    // At 5.1 s the first timer has put the rate back to 1, although the speed-down would have
    // lasted until 5.5 s by itself. The animator's speed must return with it.
    EXPECT_FLOAT_EQ(runner->speedRate(), 1.0f);
    EXPECT_FLOAT_EQ(runner->skin()->animator()->speed, 1.0f);
}

TEST_F(CharacterInterplayTest, EffectsPlayWhileWhatTheyShowLasts) {
    struct Played {
        int id;
        bool attached;
        bool stopped = false;
    };
    // The list is shared with the player and with every Stop it hands out, so it stays alive for
    // as long as any of them is kept, even after the test body ends.
    auto played = std::make_shared<std::vector<Played>>();
    RunnerEffect::SetPlayer([played](int id, hd::Transform* parent, hd::Vector3) {
        played->push_back({id, parent != nullptr});
        // The Stop remembers an index, not a pointer, because a later push_back may move the
        // elements.
        const size_t index = played->size() - 1;
        return RunnerEffect::Stop([played, index] { (*played)[index].stopped = true; });
    });
    // Searches from the newest entry back, so a replayed effect is judged by its latest start. The
    // pointer is valid only until another effect is recorded, so it is fetched anew for each
    // check.
    auto last = [&](int id) -> const Played* {
        for (auto it = played->rbegin(); it != played->rend(); ++it)
            if (it->id == id) return &*it;
        return nullptr;
    };
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));

    // Zombies clinging: the sweat plays on the runner until they let go; shaken off, a release.
    runner->SetJobParameter(2, 0.5f, 1.0f, hd::Vector3::zero());
    runner->SetJobParameter(2, 0.5f, 1.0f, hd::Vector3::zero());
    ASSERT_NE(last(5), nullptr);
    EXPECT_TRUE(last(5)->attached);
    // The crowd reported twice, yet the effect started once: a repeated report must not stack a
    // second one.
    EXPECT_EQ(std::count_if(played->begin(), played->end(), [](const Played& p) { return p.id == 5; }), 1);
    // The tap gives the runner some break power before the zombies let go. That is what makes the
    // letting go count as shaking them off and brings the release effect, which is not attached to
    // the runner.
    runner->detach_actions = 1;
    Step(2);
    ASSERT_GT(runner->breakClingPower(), 0.0f);
    runner->SetJobParameter(0, 0.0f, 0.0f, hd::Vector3::zero());
    EXPECT_TRUE(last(5)->stopped);
    ASSERT_NE(last(303), nullptr);
    EXPECT_FALSE(last(303)->attached);

    // A speed gimmick's effect until its time is over; another gimmick replaces it.
    runner->SpeedUp();
    ASSERT_NE(last(513), nullptr);
    runner->SpeedDown();
    EXPECT_TRUE(last(513)->stopped);
    ASSERT_NE(last(515), nullptr);
    EXPECT_FALSE(last(515)->stopped);
    Simulate(GameConstant::settings().GimmickSpeedDownTime + 0.1);
    EXPECT_TRUE(last(515)->stopped);
}

// Walks through every state below Max without simulating, so no floor is needed. Going back to
// Wait before each one keeps the previous state from affecting the next.
TEST_F(CharacterInterplayTest, GimmicksAreTakenOnlyWhileStandingRunningOrLanding) {
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    for (int s = 0; s < static_cast<int>(State::Max); ++s) {
        const auto state = static_cast<State>(s);
        runner->setState(State::Wait);
        runner->setState(state);
        const bool takes = state == State::Wait || state == State::Start || state == State::Moving ||
                           state == State::JumpLand;
        EXPECT_EQ(runner->IsGimmickAvairable(), takes) << s;
    }
}

TEST_F(CharacterInterplayTest, InvisibilityPassesThroughTheOthersUntilItEnds) {
    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    auto* other = Runner({0.0f, 0.0f, 3.0f}, hd::Vector3::forward(), kLayer(Layer::Player2));
    runner->Invisible();
    EXPECT_FLOAT_EQ(runner->breakClingPower(), 50.0f);
    // Passing through works on pairs of layers, not on single objects, so it must be undone when
    // the time is over; otherwise the two layers would go on ignoring each other.
    EXPECT_TRUE(hd::Physics::GetIgnoreLayerCollision(runner->layerIndex(), other->layerIndex()));
    EXPECT_TRUE(hd::Physics::GetIgnoreLayerCollision(runner->layerIndex(), kLayer(Layer::SubCharacter)));
    Simulate(GameConstant::settings().GimmickInvisibleTime + 0.1);
    EXPECT_FALSE(runner->isInvisible());
    EXPECT_FALSE(hd::Physics::GetIgnoreLayerCollision(runner->layerIndex(), other->layerIndex()));
}

TEST_F(CharacterInterplayTest, AFallenRunnerRespawnsTwoUnitsBehindFacingForward) {
    Floor({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});  // ends at z = 10
    // The runner starts 1 past the floor's edge and falls at once. It faces +x, so the later check
    // for +z shows that respawning sets the heading anew.
    auto* runner = Runner({0.0f, 0.0f, 11.0f}, hd::Vector3::right(), kLayer(Layer::Player1));
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() == State::Respawn; }));
    // The first probe is 2 behind, shifted 2 (towards the centre line from its side).
    EXPECT_NEAR(runner->GetPosition().z, 9.0f, 1e-3f);
    EXPECT_NEAR(runner->GetPosition().x, 2.0f, 1e-3f);
    EXPECT_NEAR(runner->GetPosition().y, 0.0f, 1e-3f);
    EXPECT_NEAR(runner->transform()->forward().z, 1.0f, 1e-4f);
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() == State::Wait; }));
}

TEST_F(CharacterInterplayTest, ARunnerFallingOffAHighCourseRespawnsOnItNotAtTheStart) {
    // The course's top at 12, above where a fixed probe height of 10 would start: from inside it.
    Floor({0.0f, 11.5f, 5.0f}, {20.0f, 1.0f, 20.0f});  // ends at z = 15
    // The start at z = 0 and the edge at z = 15 are far apart, so a respawn beyond z = 9 can be
    // told from one at the starting place.
    auto* runner = Runner({0.0f, 12.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    runner->move = true;
    ASSERT_TRUE(SimulateUntil(6.0, [&] { return runner->state() == State::Respawn; }));
    EXPECT_NEAR(runner->GetPosition().y, 12.0f, 1e-3f);
    EXPECT_GT(runner->GetPosition().z, 9.0f) << "sent back to where the level placed it";
}

TEST_F(CharacterInterplayTest, NoRunnerFallsForEver) {
    // No ground within the search: the stage's start point, else where the level placed it.
    auto* runner = Runner({0.0f, 3.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    // With no start point set, the runner goes back to its placed position at height 3. The start
    // point set next is at height 20, so the following fall has to end above 18.
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->state() == State::Respawn; }));
    EXPECT_GT(runner->GetPosition().y, 0.0f);
    level.has_start = true;
    level.start_position = {1.0f, 20.0f, -4.0f};
    ASSERT_TRUE(SimulateUntil(5.0, [&] { return runner->GetPosition().y > 18.0f; }));

    // Ground that is itself below the respawn height is no place to come back to.
    Floor({0.0f, -8.5f, 0.0f}, {200.0f, 1.0f, 200.0f});
    // This floor's top is at -8, so a runner passing -7 would be about to land on it. The wait is
    // expected to run its full 5 s without that happening.
    EXPECT_FALSE(SimulateUntil(5.0, [&] { return runner->GetPosition().y < -7.0f; }));

    // Outside a race too: a runner left falling when its level ended.
    runner->IngameEnd();
    runner->SetTransform({0.0f, -4.0f, 0.0f}, hd::Quaternion::identity());
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->GetPosition().y > 18.0f; }));
}

TEST_F(CharacterInterplayTest, TheGoalWalkTakesTheSquareRootOfTheClampedDistance) {
    // Height is ignored and the flat distance is held between 0.25 and 2: 4 becomes 2 and gives
    // √2, 0.1 becomes 0.25 and gives 0.5. In the last case the flat distance is 1, so the 3 units
    // of height change nothing.
    EXPECT_FLOAT_EQ(Character::GoalWalkTime({0.0f, 0.0f, 0.0f}, {0.0f, 5.0f, 4.0f}), std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(Character::GoalWalkTime({0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f}), 0.5f);
    EXPECT_FLOAT_EQ(Character::GoalWalkTime({1.0f, 0.0f, 1.0f}, {2.0f, 3.0f, 1.0f}), 1.0f);

    Arena();
    auto* runner = Runner({0.0f, 0.0f, 0.0f}, hd::Vector3::forward(), kLayer(Layer::Player1));
    runner->IngameGoal();
    hd::GameObject* helicopter = hd::GameObject::Create("Hellicopter");
    helicopter->transform()->setPosition({0.0f, 1.0f, 4.0f});
    TestGoalCamera camera;
    NUK::Routine walk = NUK::Co::Run(runner->PlayGoalProduction(helicopter->transform(), &camera));
    // No step has run since the routine was started, so the camera must be told its time in the
    // routine's first stretch. The helicopter is 4 away, hence √2 again.
    EXPECT_FLOAT_EQ(camera.look_time, std::sqrt(2.0f));
    const double start = engine().clock();
    // The camera is a local object that the routine holds by pointer, so the walk has to finish
    // before the test returns.
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return !NUK::Co::IsRun(walk); }));
    EXPECT_NEAR(engine().clock() - start, std::sqrt(2.0), 0.1);
    EXPECT_EQ(runner->transform()->parent(), helicopter->transform());
    // As a kinematic child the runner follows the helicopter and gravity no longer pulls it away.
    EXPECT_TRUE(runner->rigidbody()->isKinematic());
    EXPECT_EQ(camera.goal_views, 1);
    // At the point, less what gravity took in the frame before it rode along.
    EXPECT_NEAR(hd::Vector3::Distance(runner->GetPosition(), helicopter->transform()->position()), 0.0f,
                0.05f);

    // The next level's set-up takes it out of the helicopter.
    runner->Setup({0.0f, 0.0f, 0.0f}, hd::Quaternion::identity(), kLayer(Layer::Player1), "again", false);
    // Both changes made by the walk must be taken back, or the runner would start the next level
    // tied to the helicopter and deaf to physics.
    EXPECT_EQ(runner->transform()->parent(), nullptr);
    EXPECT_FALSE(runner->rigidbody()->isKinematic());
}

}  // namespace
