// The race step on a small course: progress and the leader, the halfway banner, the end by a
// runner at the goal, a bonus stage's end by its last coin or its timer, and the stuck-race guard.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EventRecord.h"
#include "RaceFixture.h"
#include "level/driver/IInGameNpcs.h"
#include "level/driver/InGameRace.h"
#include "level/stage/CoinObject.h"
#include "level/stage/StageController.h"

namespace {

/// Computer runners the test moves itself; the first at the goal wins.
class TestNpcs final : public IInGameNpcs {
public:
    std::vector<Character*> runners;
    std::vector<Character*> Characters() const override { return runners; }
    void StageSetup(StageController&) override {}
    void Activate() override {}
    NUK::Routine InGameSetUp(const std::vector<hd::Vector3>&) override { return {}; }
    void MatchingProduction(const std::vector<hd::Vector3>&) override {}
    void EndMatchingProduction() override {}
    NUK::Routine MatchingComplete(const std::vector<hd::Transform*>&) override { return {}; }
    void IngameStart(Character&) override {}
    void IngameEnd(Character*) override {}
    Character* IsSomeoneGoal() const override {
        for (Character* runner : runners)
            if (runner->isGoal()) return runner;
        return nullptr;
    }
};

class InGameRaceTest : public RaceFixture {
protected:
    static constexpr float kGoalZ = 30.0f;

    void SetUp() override {
        RaceFixture::SetUp();
        _record.emplace();
        Floor({0, -0.5f, 15}, {20, 1, 50});
        Goal({0, 1, kGoalZ + 1.0f}, {20, 2, 2});
    }
    void TearDown() override {
        _record.reset();
        RaceFixture::TearDown();
    }

    /// A stage root with the player's start at x 0, three computer starts beside it and the goal
    /// at kGoalZ; with `coin`, one coin far off the course.
    StageController* MakeStage(bool coin = false) {
        hd::GameObject* root = hd::GameObject::Create("Stage");
        auto* stage = root->AddComponent<StageController>();
        auto point = [&](const char* name, hd::Vector3 p) {
            hd::GameObject* go = hd::GameObject::Create(name, root->transform());
            go->transform()->setPosition(p);
            return go->transform();
        };
        point(StageController::kStartName, {0, 0, 0});
        point(StageController::kGoalName, {0, 0, kGoalZ});
        stage->_player_start_potision = point("PlayerStart", {0, 0, 0});
        for (int i = 0; i < 3; ++i)
            stage->_npc_start_potision.push_back(
                point(("NpcStart" + std::to_string(i)).c_str(), {2.0f * (i + 1), 0, 0}));
        if (coin) _coin = hd::GameObject::Create("Coin", root->transform())->AddComponent<CoinObject>();
        stage->Setup(1, coin);
        return stage;
    }

    /// The player and three scripted opponents at their starts.
    std::vector<Character*> MakeField() {
        std::vector<Character*> field{CreatePlayer({0, 0, 0})};
        for (int i = 0; i < 3; ++i) {
            auto* npc = CreateRunner({2.0f * (i + 1), 0, 0}, kLayer(Layer::Player2) + i);
            npcs.runners.push_back(npc);
            field.push_back(npc);
        }
        for (Character* c : field) c->IngameStart();
        return field;
    }

    /// Steps the race a frame at a time until it ends or `seconds` pass.
    InGameRace::Step RunRace(InGameRace& race, double seconds, const std::function<void()>& each = {}) {
        InGameRace::Step step;
        SimulateUntil(seconds, [&] {
            if (each) each();
            step = race.Update(hd::Time::deltaTime());
            return step.ended;
        });
        return step;
    }

    static int Count(const char* event) {
        int n = 0;
        for (const auto& line : EventRecord::lines()) n += line["event"] == event;
        return n;
    }

    TestNpcs npcs;
    CoinObject* _coin = nullptr;
    std::optional<EventRecord> _record;
};

TEST_F(InGameRaceTest, TheFurthestRunnerLeadsAndTheFirstAtTheGoalWins) {
    StageController* stage = MakeStage();
    const std::vector<Character*> field = MakeField();
    InGameRace race;
    race.Start(*stage, field, &npcs, false, 1000.0, true);
    EXPECT_FALSE(race.Update(0.02f).ended);
    EXPECT_EQ(race.leader(), 0) << "everyone at the start: the player leads";

    auto* second = static_cast<ScriptedRunner*>(field[2]);
    second->move = true;
    const InGameRace::Step step = RunRace(race, 20.0, [&] {
        if (second->GetPosition().z > 2.0f) {
            EXPECT_EQ(race.leader(), 2);
        }
    });
    ASSERT_TRUE(step.ended);
    EXPECT_EQ(step.winner, second);
    EXPECT_EQ(race.SlotOf(step.winner), 2);
    EXPECT_FALSE(step.stuck);
    EXPECT_GT(race.progress(2), 0.8f);  // at the goal trigger, beside the goal point
    EXPECT_FLOAT_EQ(race.progress(0), 0.0f);
}

TEST_F(InGameRaceTest, ThePlayerAtTheGoalWinsBeforeAComputerRunnerThere) {
    StageController* stage = MakeStage();
    const std::vector<Character*> field = MakeField();
    InGameRace race;
    race.Start(*stage, field, &npcs, false, 1000.0, true);
    auto* npc = static_cast<ScriptedRunner*>(field[1]);
    npc->move = true;
    Script().Press(Now() + 1, kCentre);
    const InGameRace::Step step = RunRace(race, 20.0, [&] {
        // The opponent waits just short of the goal until the player reaches it too.
        npc->move = npc->GetPosition().z < kGoalZ - 3.0f || field[0]->GetPosition().z > kGoalZ - 3.0f;
    });
    ASSERT_TRUE(step.ended);
    EXPECT_TRUE(field[0]->isGoal());
    EXPECT_EQ(step.winner, field[0]);
}

TEST_F(InGameRaceTest, TheBannerIsDueOnceWhenThePlayerFirstReachesHalfway) {
    StageController* stage = MakeStage();
    const std::vector<Character*> field = MakeField();
    InGameRace race;
    race.Start(*stage, field, &npcs, false, 1000.0, true);
    int due = 0;
    float progress_at_due = 0.0f;
    auto step = [&] {
        race.Update(0.02f);
        if (race.TakeBannerDue()) {
            ++due;
            progress_at_due = race.progress(0);
        }
    };
    // Past halfway, back before it and past it again.
    for (float z : {10.0f, 14.0f, 16.0f, 20.0f, 12.0f, 17.0f, 25.0f}) {
        field[0]->SetTransform({0, 0, z}, hd::Quaternion::identity());
        step();
    }
    EXPECT_EQ(due, 1);
    EXPECT_GE(progress_at_due, 0.5f);
    EXPECT_LT(progress_at_due, 0.6f);
    // A new race may show it again.
    race.Start(*stage, field, &npcs, false, 1000.0, true);
    step();
    EXPECT_EQ(due, 2);
}

TEST_F(InGameRaceTest, ABonusStageEndsByItsLastCoinAsAWin) {
    StageController* stage = MakeStage(true);
    PlayerCharacter* player = CreatePlayer({0, 0, 0});
    InGameRace race;
    race.Start(*stage, {player}, nullptr, true, 1000.0, true);
    EXPECT_FALSE(race.Update(1.0f).ended);
    EXPECT_FLOAT_EQ(race.remainingTime(), 29.0f);
    EXPECT_EQ(race.timer().text, "29");
    _coin->setEnabled(false);  // the last coin taken
    const InGameRace::Step step = race.Update(0.02f);
    EXPECT_TRUE(step.ended);
    EXPECT_EQ(step.winner, player);
}

TEST_F(InGameRaceTest, ABonusStageEndsWithNobodyWhenItsTimeRunsOut) {
    StageController* stage = MakeStage(true);
    PlayerCharacter* player = CreatePlayer({0, 0, 0});
    InGameRace race;
    race.Start(*stage, {player}, nullptr, true, 1000.0, true);
    double seconds = 0.0;
    InGameRace::Step step;
    while (!step.ended && seconds < 40.0) {
        step = race.Update(0.1f);
        seconds += 0.1;
        if (!step.ended && race.remainingTime() < 10.0f) {
            EXPECT_TRUE(race.timer().danger);
        }
    }
    EXPECT_TRUE(step.ended);
    EXPECT_EQ(step.winner, nullptr);
    EXPECT_NEAR(seconds, 30.1, 0.15);
    EXPECT_EQ(race.timer().text, "0.0");
}

TEST_F(InGameRaceTest, AStuckRaceIsReportedOnceAndEndsAsLostWhenAsked) {
    StageController* stage = MakeStage();
    const std::vector<Character*> field = MakeField();
    // The guard's limit is ten times the course at the base speed, never under a minute.
    EXPECT_DOUBLE_EQ(InGameRace::StuckLimit(*stage),
                     std::max(10.0 * kGoalZ / GameConstant::settings().BaseMoveSpeed, 60.0));

    InGameRace watched;
    watched.Start(*stage, field, &npcs, false, 1.0, false);
    for (int i = 0; i < 100; ++i) EXPECT_FALSE(watched.Update(0.02f).ended);
    EXPECT_EQ(Count("stuck_race"), 1);

    InGameRace ending;
    ending.Start(*stage, field, &npcs, false, 1.0, true);
    InGameRace::Step step;
    for (int i = 0; i < 100 && !step.ended; ++i) step = ending.Update(0.02f);
    EXPECT_TRUE(step.ended);
    EXPECT_TRUE(step.stuck);
    EXPECT_EQ(step.winner, nullptr);
    ASSERT_EQ(Count("stuck_race"), 2);
    const auto& line = EventRecord::lines().back();
    ASSERT_EQ(line["runners"].size(), 4u);
    EXPECT_EQ(line["runners"][0]["slot"], 0);
    EXPECT_TRUE(line["runners"][0].contains("state"));
}

}  // namespace
