// The level-wide effects: invisibility towards the other runners and the zombies, slowing and
// striking everyone but the gimmick's taker, and the player start the runners ask for.
#include <gtest/gtest.h>

#include <vector>

#include "RaceFixture.h"
#include "level/driver/IInGameCrowd.h"
#include "level/driver/InGameLevel.h"
#include "platform/physics/Physics.h"

namespace {

// Stands in for the zombie crowd and keeps only the last speed change it was given; both values
// stay at -1 until one arrives.
class TestCrowd final : public IInGameCrowd {
public:
    float rate = -1.0f, time = -1.0f;
    void Setup(StageController&) override {}
    void TearDown() override {}
    void StartIngame(const std::vector<Character*>&) override {}
    void EndIngame() override {}
    void ChangeSpeed(float r, float t) override {
        rate = r;
        time = t;
    }
    void PlayGoalProduction(hd::Vector3) override {}
};

// Four runners on one floor under a level that has no stage. The level gets the crowd's address,
// so crowd is declared before level and is destroyed after it.
class InGameLevelTest : public RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        Floor({0, -0.5f, 0}, {20, 1, 20});
        // Runners stand at x 0, 2, 4 and 6, each on its own layer counted up from Player1.
        // Collisions are ignored per pair of layers, so two runners sharing a layer could not be
        // told apart.
        for (int i = 0; i < 4; ++i)
            runners.push_back(CreateRunner({2.0f * i, 0, 0}, kLayer(Layer::Player1) + i));
        level.Setup(nullptr, runners, &crowd);
    }
    static bool Ignored(const Character* a, const Character* b) {
        return hd::Physics::GetIgnoreLayerCollision(a->layerIndex(), b->layerIndex());
    }
    // One query covers the whole crowd, because the zombies are looked up by the single layer
    // SubCharacter.
    static bool IgnoresZombies(const Character* a) {
        return hd::Physics::GetIgnoreLayerCollision(a->layerIndex(), kLayer(Layer::SubCharacter));
    }

    std::vector<Character*> runners;
    TestCrowd crowd;
    InGameLevel level;
};

TEST_F(InGameLevelTest, APairStaysApartWhileEitherRunnerIsInvisible) {
    Character* a = runners[0];
    Character* b = runners[1];
    Character* c = runners[2];
    level.Invisible(*a, true);
    EXPECT_TRUE(Ignored(a, b));
    EXPECT_TRUE(Ignored(a, c));
    EXPECT_TRUE(IgnoresZombies(a));
    EXPECT_FALSE(Ignored(b, c));

    level.Invisible(*b, true);
    level.Invisible(*a, false);  // b is still invisible: a and b keep passing through each other
    EXPECT_TRUE(Ignored(a, b));
    EXPECT_FALSE(Ignored(a, c));
    EXPECT_FALSE(IgnoresZombies(a));
    EXPECT_TRUE(IgnoresZombies(b));

    // With both runners visible again, the last ignored pair and b's zombie layer must collide
    // once more.
    level.Invisible(*b, false);
    EXPECT_FALSE(Ignored(a, b));
    EXPECT_FALSE(Ignored(b, c));
    EXPECT_FALSE(IgnoresZombies(b));
}

// The ignored layer pairs are physics state outside the level object, so a second Setup has to
// undo them even though nobody called Invisible with false.
TEST_F(InGameLevelTest, ANewLevelRestoresWhatAnInvisibleRunnerIgnored) {
    level.Invisible(*runners[3], true);
    level.Setup(nullptr, runners, &crowd);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Ignored(runners[3], runners[i]));
    EXPECT_FALSE(IgnoresZombies(runners[3]));
}

// Here only the runner is called, and the changed layer pairs show that the call reached the level
// that Setup connected it to.
TEST_F(InGameLevelTest, TheRunnerItselfTurningInvisibleGoesThroughTheLevel) {
    runners[1]->Invisible();
    EXPECT_TRUE(runners[1]->isInvisible());
    EXPECT_TRUE(Ignored(runners[1], runners[0]));
    EXPECT_TRUE(IgnoresZombies(runners[1]));
}

TEST_F(InGameLevelTest, SpeedDownAndThunderSpareTheTaker) {
    level.SpeedDown(runners[2]);
    // Both sides are booleans: runners 0, 1 and 3 must be below full speed, and runner 2, the
    // taker, must not.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(runners[i]->speedRate() < 1.0f, i != 2) << i;
    EXPECT_FLOAT_EQ(crowd.rate, GameConstant::settings().GimmickSpeedDownRate);
    EXPECT_FLOAT_EQ(crowd.time, GameConstant::settings().GimmickSpeedDownTime);

    // All runners get moving before the snapshot, so each later state is compared with that of a
    // runner under way.
    for (Character* r : runners) static_cast<ScriptedRunner*>(r)->move = true;
    Simulate(0.5);
    const std::vector<State> before = [&] {
        std::vector<State> s;
        for (Character* r : runners) s.push_back(r->state());
        return s;
    }();
    level.Thunder(runners[0]);
    Simulate(0.1);
    EXPECT_EQ(runners[0]->state(), before[0]);
    // Only a change from the runner's own earlier state is asked for, not a particular state.
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(runners[i]->state(), before[i]) << "runner " << i << " was not struck";
}

// SetUp passes a null stage, so the query must return false; the two output values are not
// checked.
TEST_F(InGameLevelTest, ThePlayerStartComesFromTheStageOnly) {
    hd::Vector3 position;
    hd::Quaternion rotation;
    EXPECT_FALSE(level.GetPlayerStart(position, rotation)) << "no stage loaded";
}

}  // namespace
