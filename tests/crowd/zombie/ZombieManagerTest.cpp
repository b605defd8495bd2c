// The crowd on real physics in a headless race: the attacker lottery, clinging and its drag on a
// runner, shake-offs, falls, the crowd's speed changes and what the player feels and hears.
#include "crowd/zombie/ZombieManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CrowdFixture.h"
#include "ToneClip.h"
#include "framework/routine/Co.h"
#include "framework/sound/SoundManager.h"
#include "level/stage/ZombieAllocation.h"

namespace {

using hd::Vector3;
using Action = GameConstant::eZombieAction;

// A zombie that runners cannot push or lift, so that a contact starts no push contest.
ZombiePlacement Unthrowable(Vector3 at) {
    ZombiePlacement p;
    p.position = at;
    p.action_type = Action::NotThrown;
    return p;
}

float Horizontal(Vector3 a, Vector3 b) {
    return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z});
}

class ZombieManagerTest : public CrowdFixture {
protected:
    void SetUp() override {
        CrowdFixture::SetUp();
        Floor({0, -0.5f, 0}, {40, 1, 60});
    }
    static std::uint8_t StateOf(Zombie* z) { return z->state().state; }
};

TEST_F(ZombieManagerTest, TheLotteryDrawsOneOfTheWantingZombiesWithEqualChance) {
    // Zombies within reach of a standing runner, at its height, all wanting to attack it.
    const std::vector<std::vector<Vector3>> cases = {
        {{0.8f, 0, 0}, {-0.8f, 0, 0}},
        {{0.8f, 0, 0}, {-0.8f, 0, 0}, {0, 0, -0.8f}},
    };
    constexpr int kDraws = 3000;
    for (const auto& places : cases) {
        SCOPED_TRACE(places.size());
        Restart();
        auto* runner = CreateRunner({0, 0, 0});
        std::vector<ZombiePlacement> placements;
        for (Vector3 p : places) placements.push_back(At(p));
        const std::vector<Zombie*> zombies = Place(placements);
        Start({runner});
        std::vector<int> chosen(zombies.size());
        for (int draw = 0; draw < kDraws; ++draw) {
            for (Zombie* z : zombies) Force(z, Z::FOLLOW);
            CrowdStep();
            int attackers = 0;
            for (size_t i = 0; i < zombies.size(); ++i)
                if (StateOf(zombies[i]) == Z::ATTACK) {
                    ++attackers;
                    ++chosen[i];
                }
            ASSERT_EQ(attackers, 1) << "draw " << draw;
        }
        // Four standard deviations of a fair draw; the stream is seeded, so this never flickers.
        const double p = 1.0 / static_cast<double>(zombies.size());
        const double tolerance = 4.0 * std::sqrt(p * (1 - p) / kDraws);
        for (size_t i = 0; i < zombies.size(); ++i)
            EXPECT_NEAR(chosen[i] / static_cast<double>(kDraws), p, tolerance) << "zombie " << i;
    }
}

TEST_F(ZombieManagerTest, ARunnerWithAnAttackerGetsNoSecondOneUntilItClings) {
    auto* runner = CreateRunner({0, 0, 0});
    const std::vector<Zombie*> z = Place({Unthrowable({0.8f, 0, 0}), Unthrowable({-0.8f, 0, 0})});
    Start({runner});
    Force(z[0], Z::ATTACK);
    Force(z[1], Z::FOLLOW);
    const float wind_up = GameConstant::settings().zombieSettings.clingDelay;
    int steps = 0;
    while (StateOf(z[0]) == Z::ATTACK && steps < 200) {
        CrowdStep();
        ++steps;
        if (StateOf(z[0]) == Z::ATTACK) {
            ASSERT_NE(StateOf(z[1]), Z::ATTACK) << "step " << steps;
        }
    }
    EXPECT_EQ(StateOf(z[0]), Z::ATTACK_CLING);
    EXPECT_NEAR(steps * hd::Time::fixedDeltaTime(), wind_up, 0.021f);
    // Once the first one holds on, the other is the runner's next attacker, winding up afresh.
    EXPECT_EQ(StateOf(z[1]), Z::ATTACK);
    CrowdStep();
    EXPECT_EQ(StateOf(z[1]), Z::ATTACK);
}

TEST_F(ZombieManagerTest, ClingingZombiesSlowTheRunnerByTheirDecelerationValues) {
    auto* runner = CreateRunner({0, 0, 0});
    const float free_speed = runner->moveSpeed();
    ZombiePlacement a = Unthrowable({0.9f, 0, 0}), b = Unthrowable({-0.9f, 0, 0});
    a.deceleration_value = 1.0f;
    b.deceleration_value = 2.0f;
    const std::vector<Zombie*> z = Place({a, b});
    Start({runner});
    ASSERT_TRUE(SimulateUntil(
        4.0, [&] { return StateOf(z[0]) == Z::ATTACK_CLING && StateOf(z[1]) == Z::ATTACK_CLING; }));
    Frame();
    // The drags add up: 1 + 2, at ZombieDecelerationRate each.
    EXPECT_FLOAT_EQ(runner->decelerationValue(), 3.0f);
    const float rate = GameConstant::settings().ZombieDecelerationRate;
    EXPECT_NEAR(runner->moveSpeed(), free_speed / (1.0f + 3.0f * rate), 1e-4f);
    // It runs at that speed, the two still hanging on.
    runner->move = true;
    Simulate(1.0);
    const Vector3 v = runner->rigidbody()->velocity();
    EXPECT_NEAR(std::hypot(v.x, v.z), runner->moveSpeed(), 0.15f * runner->moveSpeed());
    EXPECT_EQ(StateOf(z[0]), Z::ATTACK_CLING);
    EXPECT_EQ(StateOf(z[1]), Z::ATTACK_CLING);
    EXPECT_LT(Horizontal(z[0]->transform()->position(), runner->GetPosition()), 1.5f);
}

TEST_F(ZombieManagerTest, AShakeOffKnocksTheClingerBackAndUp) {
    auto* runner = CreateRunner({0, 0, 0});
    ZombiePlacement weak = Unthrowable({0.9f, 0, 0});
    weak.cling_power = 0.1f;  // a few taps' worth
    const std::vector<Zombie*> z = Place({weak});
    Start({runner});
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return StateOf(z[0]) == Z::ATTACK_CLING; }));
    Simulate(0.2);
    ASSERT_EQ(StateOf(z[0]), Z::ATTACK_CLING);
    ASSERT_GT(runner->decelerationValue(), 0.0f);
    const float held_at = Horizontal(z[0]->transform()->position(), runner->GetPosition());
    runner->detach_actions = 1000;  // tapping on every step
    ASSERT_TRUE(SimulateUntil(2.0, [&] { return StateOf(z[0]) == Z::DAMAGE; }));
    float farthest = 0.0f, highest = 0.0f;
    SimulateUntil(1.0, [&] {
        farthest = std::max(farthest, Horizontal(z[0]->transform()->position(), runner->GetPosition()));
        highest = std::max(highest, z[0]->transform()->position().y);
        return StateOf(z[0]) == Z::IDLE;
    });
    EXPECT_EQ(StateOf(z[0]), Z::IDLE);
    EXPECT_GT(farthest, held_at + 0.1f) << "knocked back";
    EXPECT_GT(highest, 0.02f) << "and up";
    EXPECT_FLOAT_EQ(runner->decelerationValue(), 0.0f);
    EXPECT_TRUE(runner->isNonClingZombie());
}

TEST_F(ZombieManagerTest, AZombieThatFallsBelowMinusTenLeavesPlayForGood) {
    auto* runner = CreateRunner({0, 0, 0});
    // Walking after the runner off the floor's far edge (the floor ends at x = 20).
    const std::vector<Zombie*> z = Place({At({19.5f, 0, 0}), At({21.0f, 0, 5})});
    Start({runner});
    bool fell = false;
    ASSERT_TRUE(SimulateUntil(5.0, [&] {
        fell = fell || StateOf(z[1]) == Z::FALL;
        return StateOf(z[1]) == Z::DISABLE;
    }));
    EXPECT_TRUE(fell);
    EXPECT_LE(z[1]->transform()->position().y, -10.0f);
    EXPECT_FALSE(z[1]->gameObject()->activeSelf());
    // The other one stays in play; the crowd goes on without the fallen one.
    Simulate(0.5);
    EXPECT_NE(StateOf(z[0]), Z::DISABLE);
    EXPECT_EQ(StateOf(z[1]), Z::DISABLE);
}

TEST_F(ZombieManagerTest, OnlyTheLatestSpeedChangeRestoresTheSpeed) {
    struct Case {
        float first, second;
    };
    // The same rate twice is what the gimmick does: the first change must not end the second early.
    for (const Case c : {Case{0.2f, 0.5f}, Case{0.2f, 0.2f}}) {
        SCOPED_TRACE(c.second);
        Restart();
        auto* runner = CreateRunner({0, 0, 0});
        Place({});
        Start({runner});
        hd::GameObject* owner = crowd().gameObject();
        NUK::Co::Run(crowd().ChangeSpeed(c.first, 3.0f), NUK::Co::eType::Update, owner);
        Simulate(1.0);
        EXPECT_FLOAT_EQ(crowd().speedRate(), c.first);
        NUK::Co::Run(crowd().ChangeSpeed(c.second, 3.0f), NUK::Co::eType::Update, owner);
        Simulate(2.5);  // the first one's time is up
        EXPECT_FLOAT_EQ(crowd().speedRate(), c.second);
        Simulate(1.0);  // and the second's
        EXPECT_FLOAT_EQ(crowd().speedRate(), 1.0f);
    }
}

TEST_F(ZombieManagerTest, ASpeedChangeEndsWithTheRaceOrWhenStopped) {
    auto* runner = CreateRunner({0, 0, 0});
    Place({});
    Start({runner});
    hd::GameObject* owner = crowd().gameObject();
    NUK::Co::Run(crowd().ChangeSpeed(0.2f, 3.0f), NUK::Co::eType::Update, owner);
    Simulate(0.5);
    crowd().EndIngame();
    Frame(2);
    EXPECT_FLOAT_EQ(crowd().speedRate(), 1.0f);

    Start({runner});
    NUK::Routine change = NUK::Co::Run(crowd().ChangeSpeed(0.2f, 3.0f), NUK::Co::eType::Update, owner);
    Simulate(0.5);
    NUK::Co::End(change);
    EXPECT_FLOAT_EQ(crowd().speedRate(), 1.0f);
}

TEST_F(ZombieManagerTest, AtRateOneFifthTheCrowdsTimersPushesAndClockRunAtAFifth) {
    struct Run {
        float down = 0, clock = 0, push = 0;
    };
    auto play = [&](float rate) {
        Restart();
        auto* runner = CreateRunner({0, 0, 0});
        // The follower faces the runner, so every push is its full length.
        ZombiePlacement follower = At({0, 0, 8});
        follower.rotation = hd::Quaternion::Euler(0, 180, 0);
        const std::vector<Zombie*> z = Place({At({10, 0, 0}), follower});
        Start({runner});
        NUK::Co::Run(crowd().ChangeSpeed(rate, 100.0f), NUK::Co::eType::Update, crowd().gameObject());
        Frame();
        Run r;
        const float clock0 = crowd().zombieTime();
        z[0]->Tumble();
        const double t0 = engine().clock();
        SimulateUntil(20.0, [&] { return StateOf(z[0]) != Z::TUMBLE; });
        r.down = static_cast<float>(engine().clock() - t0);
        r.clock = crowd().zombieTime() - clock0;
        r.clock /= static_cast<float>(engine().clock() - t0);
        EXPECT_EQ(StateOf(z[1]), Z::FOLLOW);
        r.push = z[1]->state().velocity.magnitude();
        return r;
    };
    const Run full = play(1.0f), fifth = play(0.2f);
    const float tumble = GameConstant::settings().zombieSettings.tumbleTime;
    EXPECT_NEAR(full.down, tumble, 0.05f);
    EXPECT_NEAR(fifth.down, 5 * tumble, 0.05f);
    EXPECT_NEAR(full.clock, 1.0f, 1e-3f);
    EXPECT_NEAR(fifth.clock, 0.2f, 1e-3f);
    EXPECT_NEAR(full.push, 3.5f * 0.1f, 1e-4f);
    EXPECT_NEAR(fifth.push, 0.2f * 3.5f * 0.1f, 1e-4f);
}

TEST_F(ZombieManagerTest, OnlyThePlayersClingersVibrateAndGrowlAndOnlyDuringTheRace) {
    struct Case {
        bool race_over;
        int vibrations;
    };
    for (const Case c : {Case{false, 1}, Case{true, 0}}) {
        SCOPED_TRACE(c.race_over);
        Restart();
        NUK::SoundManager::instance()->AddSound(ToneClip("SE_0013", 0.3f));
        auto* player = CreateRunner({0, 0, 0});
        auto* opponent = CreateRunner({10, 0, 0}, kLayer(Layer::Player2));
        const std::vector<Zombie*> z = Place({Unthrowable({0.9f, 0, 0}), Unthrowable({10.9f, 0, 0})});
        Start({player, opponent});
        if (c.race_over) crowd().EndIngame();
        ASSERT_TRUE(SimulateUntil(
            3.0, [&] { return StateOf(z[0]) == Z::ATTACK_CLING && StateOf(z[1]) == Z::ATTACK_CLING; }));
        Simulate(0.5);
        EXPECT_EQ(z[1]->state().target_character_index, 1);
        EXPECT_EQ(vibrations(), c.vibrations);
        EXPECT_EQ(grabs(), c.vibrations);
    }
}

TEST_F(ZombieManagerTest, ARunnerTheZombiesIgnoreLosesItsAttackerAndClingers) {
    auto* runner = CreateRunner({0, 0, 0});
    const std::vector<Zombie*> z = Place({Unthrowable({0.9f, 0, 0})});
    Start({runner});
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return StateOf(z[0]) == Z::ATTACK_CLING; }));
    level.Invisible(*runner, true);  // what the invisibility gimmick does
    Frame();
    EXPECT_EQ(StateOf(z[0]), Z::DAMAGE);
}

TEST_F(ZombieManagerTest, TheBuffersAreAllocatedOnceAndAgainAfterAReEnable) {
    EXPECT_TRUE(crowd().buffersAllocated());
    EXPECT_EQ(crowd().capacity(), GameConstant::settings().ZombieMax);
    crowd().gameObject()->SetActive(false);
    EXPECT_FALSE(crowd().buffersAllocated());
    crowd().gameObject()->SetActive(true);
    EXPECT_TRUE(crowd().buffersAllocated());
    // A crowd stepped while disabled does nothing.
    auto* runner = CreateRunner({0, 0, 0});
    const std::vector<Zombie*> z = Place({At({3, 0, 0})});
    Start({runner});
    crowd().gameObject()->SetActive(false);
    Simulate(0.5);
    EXPECT_EQ(StateOf(z[0]), Z::IDLE);
}

}  // namespace

namespace {

TEST_F(ZombieManagerTest, AStagesZombiePointsBecomeItsZombiesInNodeOrder) {
    hd::GameObject* stage = hd::GameObject::Create("Stage_001");
    hd::GameObject* group = hd::GameObject::Create("Zombies", stage->transform());
    auto point = [&](Vector3 at, int action, float speed) {
        hd::GameObject* go = hd::GameObject::Create("ZombiePoint", group->transform());
        go->transform()->setPosition(at);
        auto* a = go->AddComponent<ZombieAllocation>();
        a->_action_type = action;
        a->_speed = speed;
        a->targetPositions = {at + Vector3{2, 0, 0}, at + Vector3{0, 0, 2}};
        return go;
    };
    point({1, 0, 5}, Action::WalkAround, 2.0f);
    point({-1, 0, 6}, Action::Normal, 4.0f)->SetActive(false);  // hidden points count too
    const std::vector<ZombiePlacement> placements = ZombiePlacement::FromStage(*stage->transform());
    ASSERT_EQ(placements.size(), 2u);
    const std::vector<Zombie*> z = Place(placements);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0]->transform()->position(), Vector3(1, 0, 5));
    EXPECT_EQ(z[1]->transform()->position(), Vector3(-1, 0, 6));
    EXPECT_FLOAT_EQ(z[0]->GetState().speed, 2.0f);
    EXPECT_FLOAT_EQ(z[1]->GetState().speed, 4.0f);
    // A patrol starts for its first waypoint; both stand out of play, kinematic, until the race.
    EXPECT_EQ(z[0]->state().defaultPosition, Vector3(3, 0, 5));
    EXPECT_EQ(z[0]->state().state, Z::DISABLE);
    EXPECT_TRUE(z[0]->rigidbody()->isKinematic());
}

}  // namespace

TEST_F(ZombieManagerTest, ASnapshotPlacesEachZombieWhereItsTransformIs) {
    // Zombies under a turned and moved stage node, under a second node and at the root. The crowd
    // reads their placements in one batch from the physics world: where their transforms are,
    // not where a pending move has already teleported a body, and by its node for a zombie whose
    // body left the world; a body back in the world is found again.
    std::vector<Zombie*> z = Place({At({1, 0, 2}), At({-3, 0.5f, 7}), At({4, 0, -1})});
    hd::Transform* stage = z[0]->transform()->parent()->parent();
    stage->SetPositionAndRotation({3.3f, -0.7f, 11.1f}, hd::Quaternion::Euler(3, 37, -2));
    hd::GameObject* other = hd::GameObject::Create("Other");
    other->transform()->SetPositionAndRotation({-5.1f, 0.2f, 1.7f}, hd::Quaternion::Euler(0, -71, 0));
    z[1]->transform()->SetParent(other->transform(), false);
    z[2]->transform()->SetParent(nullptr, true);
    z[2]->transform()->setRotation(hd::Quaternion::Euler(0, 13, 0));
    Start({});
    auto expect_placed = [&](const char* when) {
        SCOPED_TRACE(when);
        for (Zombie* zombie : z) {
            const ZombieStatus& s = zombie->state();
            const Vector3 p = zombie->transform()->position();
            const hd::Quaternion q = zombie->transform()->rotation();
            EXPECT_LT(Vector3::Distance(s.position, p), 1e-5f);
            EXPECT_GT(std::fabs(hd::Quaternion::Dot(s.rotation, q)), 1.0f - 1e-6f);
        }
        // At the root a transform holds what it was given: exactly.
        const Vector3 root = z[2]->transform()->position();
        EXPECT_EQ(std::memcmp(&z[2]->state().position, &root, sizeof root), 0);
    };
    CrowdStep();
    expect_placed("in the world");
    z[2]->rigidbody()->MovePosition(z[2]->transform()->position() + Vector3{1, 0, 0});
    hd::Physics::SyncTransforms();  // the body is there already, its transform after the step
    CrowdStep();
    expect_placed("a move pending");
    z[1]->gameObject()->SetActive(false);  // its body leaves the world: placed by its node
    z[1]->transform()->setPosition({2, 1, 3});
    CrowdStep();
    expect_placed("one out of the world");
    z[1]->gameObject()->SetActive(true);
    Frame();
    CrowdStep();
    expect_placed("back in the world");
}
