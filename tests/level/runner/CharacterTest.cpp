// A runner's parameters, its state rule, the level life cycle and the step routine's running, on
// real physics with the shipped tables and rig.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceFixture.h"
#include "platform/anim/Animator.h"

namespace {

using Motion = GameConstant::eCharacterMotion;

// The tests drive a runner directly: CreateRunner, IngameStart, the public move flag, then
// simulated seconds, after which state, heading and body velocity are read back. Tests that stand,
// run or fall down lay the Runway first; the parameter tests and the state rule test go without a
// floor.
class CharacterTest : public RaceFixture {
protected:
    // A flat runway along +z.
    void Runway() { Floor({0.0f, -0.5f, 40.0f}, {20.0f, 1.0f, 100.0f}); }
    // Leaves out y, so falling or settling on the floor does not count as running speed.
    static float Horizontal(hd::Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }
    // The floor's friction (0.6) takes about 0.06 off a set velocity within one step.
    static constexpr float kFrictionLoss = 0.08f;
};

// No levels are given, so the speed row is the neutral one: its value of 100 means a factor of 1,
// and each speed is the setting itself.
TEST_F(CharacterTest, AtTheNeutralValueTheSpeedsAreTheBaseSettings) {
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    ASSERT_NE(runner->speedMasterData(), nullptr);
    EXPECT_FLOAT_EQ(runner->speedMasterData()->value, 100.0f);
    EXPECT_FLOAT_EQ(runner->moveSpeed(), 5.0f);
    EXPECT_FLOAT_EQ(runner->climbSpeed(), 3.0f);
    EXPECT_FLOAT_EQ(runner->slideSpeed(), 4.0f);
    EXPECT_FLOAT_EQ(runner->throwPower(), 10.0f);
    EXPECT_FLOAT_EQ(runner->jumpSpeed(), 3.0f);

    // Levels beyond the table's last are read as its last; the row's value is a percentage.
    runner->SetParameterLevels(99, 0, 30);
    // Read again because the row fetched earlier belongs to the former levels.
    const auto* top = runner->speedMasterData();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->level, GameConstant::settings().PameterLevelMax);
    // A row value of 150, for example, has to give a factor of 1.5.
    EXPECT_FLOAT_EQ(runner->characterSpeed(), top->value / 100.0f);
    // The clamp works at the low end too: a level of 0 is read as the table's first.
    EXPECT_EQ(runner->powerMasterData()->level, 1);
}

TEST_F(CharacterTest, SkinBonusesScaleTheParametersAndAMissingSkinRowGivesNone) {
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    const auto skins = MasterDataManager::instance()->Get<MasterData_Skin>();
    ASSERT_TRUE(skins);
    const MasterData_Skin::Row* bonus = nullptr;
    // There is no break, so the last row with a bonus is used. One bonus is enough, since a part
    // left at 0 is expected to give a factor of exactly 1.
    for (const auto& row : skins->rows())
        if (row.skin_speed > 0 || row.skin_power > 0 || row.skin_technique > 0) bonus = &row;
    // Has to stop the test here, as the lines below dereference the row.
    ASSERT_NE(bonus, nullptr) << "the shipped skins have no bonus";
    NUK::Co::Run(runner->ChangeSkin(bonus->id, false));
    // A skin_speed of 20 would give 1 + 0.01 * 20 = 1.2.
    EXPECT_FLOAT_EQ(runner->characterSpeed(), 1.0f + 0.01f * static_cast<float>(bonus->skin_speed));
    EXPECT_FLOAT_EQ(runner->characterPower(), 1.0f + 0.01f * static_cast<float>(bonus->skin_power));
    EXPECT_FLOAT_EQ(runner->characterTechnique(), 1.0f + 0.01f * static_cast<float>(bonus->skin_technique));

    // A saved skin id that the table no longer has.
    NUK::Co::Run(runner->ChangeSkin(9999, false));
    // The skin with the bonus was worn just before, so a factor of 1 also shows that its bonus was
    // dropped and not carried over.
    EXPECT_FLOAT_EQ(runner->characterSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(runner->characterPower(), 1.0f);
    EXPECT_FLOAT_EQ(runner->moveSpeed(), 5.0f);
}

TEST_F(CharacterTest, OneUnitOfZombieDragRunsAtTwoThirdsOfTheSpeed) {
    Runway();
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    runner->IngameStart();
    runner->move = true;
    Simulate(1.0);
    // The undragged speed is measured first, so the later drop can only come from the cling.
    EXPECT_NEAR(Horizontal(runner->rigidbody()->velocity()), 5.0f, kFrictionLoss);

    // One unit of drag divides the speed by 1.5: 5 / 1.5 = 3.33, two thirds of 5. The drag is
    // reported once, yet the runner must still be slowed half a second later.
    runner->SetJobParameter(2, 1.0f, 1.0f, hd::Vector3::zero());
    EXPECT_TRUE(runner->isClingZombie());
    EXPECT_FLOAT_EQ(runner->moveSpeed(), 5.0f / 1.5f);
    Simulate(0.5);
    EXPECT_NEAR(Horizontal(runner->rigidbody()->velocity()), 5.0f / 1.5f, kFrictionLoss);
}

TEST_F(CharacterTest, TheStateRuleKeepsATumbleAndPlaysAMotionOncePerChange) {
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    hd::Animator* animator = runner->skin()->animator();
    runner->setState(State::Tumble);
    // Refused: from a tumble the runner may not go straight to moving, while Wait below is
    // accepted and ends the tumble.
    runner->setState(State::Moving);
    EXPECT_EQ(runner->state(), State::Tumble);
    runner->setState(State::Wait);
    EXPECT_EQ(runner->state(), State::Wait);

    // Jump may restart itself in the controller, so a second play would start a new blend. (No
    // floor: a landing would end the jump.)
    runner->setState(State::JumpOff);
    EXPECT_TRUE(runner->isStateChange());
    Simulate(0.5);
    // The first blend into the jump must be over; otherwise the check after the repeated setState
    // could not tell an old blend from a new one.
    ASSERT_FALSE(animator->IsInTransition(0));
    runner->setState(State::JumpOff);
    EXPECT_FALSE(runner->isStateChange());
    Frame();
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(runner->skin()->IsPlayState(Motion::Jump));
}

TEST_F(CharacterTest, ATumbledRunnerIgnoresItsWishToMoveUntilItIsUpAgain) {
    Runway();
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    runner->IngameStart();
    runner->move = true;
    // Gives the runner speed, so the tumble has something to stop.
    Simulate(0.3);
    runner->Tumble();
    EXPECT_EQ(runner->state(), State::Tumble);
    const float z = runner->GetPosition().z;
    Simulate(0.8);  // less than TumbleTime
    EXPECT_EQ(runner->state(), State::Tumble);
    // Had the wish to move still counted, 0.8 s at 5 a second would have carried it about 4
    // forward.
    EXPECT_NEAR(runner->GetPosition().z, z, 0.05f);
    // Up again after the lying time and the wake-up motion; the direction was cleared.
    EXPECT_TRUE(SimulateUntil(4.0, [&] { return runner->state() == State::Moving; }));
}

TEST_F(CharacterTest, TurningTowardsAClearedDirectionKeepsTheHeading) {
    Runway();
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    // East differs from the default +z heading, so a fall back to the identity rotation would
    // show.
    const hd::Quaternion east = hd::Quaternion::LookRotation(hd::Vector3::right());
    runner->SetTransform(runner->GetPosition(), east);
    runner->IngameStart();  // clears the wanted direction
    ASSERT_EQ(runner->moveVec(), hd::Vector3::zero());
    runner->move = true;
    Simulate(0.5);
    const hd::Vector3 f = runner->transform()->forward();
    // Turning towards a zero vector can easily yield NaN, which is why finiteness is checked
    // before the heading.
    EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.z));
    EXPECT_NEAR(f.x, 1.0f, 1e-3f);
    // Half a second at speed 5 is 2.5 at most; 1.5 leaves room for the start.
    EXPECT_GT(runner->GetPosition().x, 1.5f);

    // A wanted direction turns it at the rotate speed.
    runner->setMoveVec(hd::Vector3::forward());
    Simulate(2.0);
    EXPECT_NEAR(runner->transform()->forward().z, 1.0f, 0.02f);
}

TEST_F(CharacterTest, EnteringTheGoalStopsTheRoutineKeepsTheMomentumAndDances) {
    Runway();
    // The goal's near face is at z 5.5, little more than a second away at speed 5, well inside the
    // 3 s limit.
    Goal({0.0f, 1.0f, 6.0f}, {20.0f, 2.0f, 1.0f});
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    runner->IngameStart();
    runner->move = true;
    ASSERT_TRUE(SimulateUntil(3.0, [&] { return runner->isGoal(); }));
    EXPECT_FALSE(runner->isRunning());
    // Read at the moment of entry: the routine has stopped, but the body keeps nearly all of its
    // 5.
    EXPECT_GT(runner->rigidbody()->velocity().z, 4.0f);
    Simulate(0.5);
    // Either dance will do; the test does not depend on which one is picked.
    EXPECT_TRUE(runner->skin()->IsPlayState(Motion::Dance00) || runner->skin()->IsPlayState(Motion::Dance01));
}

TEST_F(CharacterTest, SetupAndIngameEndClearTheRace) {
    Runway();
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    runner->IngameStart();
    runner->move = true;
    // Gives IngameEnd a changed speed rate to put back to 1.
    runner->SpeedUp();
    Simulate(0.5);
    ASSERT_TRUE(runner->isRunning());
    runner->IngameEnd();
    EXPECT_FALSE(runner->isRunning());
    EXPECT_EQ(runner->state(), State::Wait);
    EXPECT_FLOAT_EQ(runner->speedRate(), 1.0f);
    EXPECT_EQ(runner->rigidbody()->velocity(), hd::Vector3::zero());

    // The same runner is set up again for another race, with no new object created.
    runner->Setup({3.0f, 0.0f, 5.0f}, hd::Quaternion::identity(), kLayer(Layer::Player3), "next", false);
    EXPECT_EQ(runner->layerIndex(), kLayer(Layer::Player3));
    EXPECT_EQ(runner->gameObject()->layer(), kLayer(Layer::Player3));
    // The skin is an object of its own, so its layer has to follow the runner's.
    EXPECT_EQ(runner->skin()->gameObject()->layer(), kLayer(Layer::Player3));
    EXPECT_EQ(runner->GetPosition(), (hd::Vector3{3.0f, 0.0f, 5.0f}));
    EXPECT_EQ(runner->GetUserName(), "next");
}

// A contact solver blow-up must not carry NaN into the runner, the camera or the crowd.
TEST_F(CharacterTest, ANonFiniteBodyIsReportedOnceAndPutBack) {
    Runway();
    auto* runner = CreateRunner({0.0f, 0.0f, 0.0f});
    runner->IngameStart();
    Simulate(0.3);
    // Taken once the runner has settled, as the place it must stay near after each bad step.
    const hd::Vector3 good = runner->GetPosition();
    // Three bad steps in a row: every one must be recovered from, but only the first may be
    // reported.
    for (int i = 0; i < 3; ++i) {
        runner->rigidbody()->setVelocity({NAN, 0.0f, 0.0f});
        Step();
        const hd::Vector3 p = runner->GetPosition();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_NEAR(hd::Vector3::Distance(p, good), 0.0f, 0.05f);
    }
    const hd::Vector3 v = runner->rigidbody()->velocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    int reports = 0;
    // Each comparison adds 0 or 1, so unrelated errors do not count.
    for (const std::string& e : errors()) reports += e.find("not finite") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

}  // namespace
