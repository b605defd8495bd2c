// Whole levels through the in-game screen, headless: a generated stage set up for the level, the
// pre-race show, the race with a scripted player steering by input only, the goal scene and the
// hand-over, with the level_start and level_end events.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "EventRecord.h"
#include "RaceFixture.h"
#include "StageGenerator.h"
#include "StageWriter.h"
#include "bot/PathFollower.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/driver/IInGameNpcs.h"
#include "level/driver/IInGameScreens.h"
#include "level/driver/Menu_InGame.h"
#include "level/stage/CoinObject.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLayoutTypes.h"

namespace {

/// Computer runners standing at their start points: the player races them to the goal.
class StandingNpcs final : public IInGameNpcs {
public:
    // Filled by the test before SetUpStage. The pointers do not own the runners, and their order
    // decides which start point each one gets in MatchingComplete.
    std::vector<Character*> runners;
    // Counts rather than flags, so that a second start or end call would show up in the tests that
    // expect exactly one.
    int started = 0, ended = 0;
    std::vector<Character*> Characters() const override { return runners; }
    void StageSetup(StageController&) override {}
    void Activate() override {}
    NUK::Routine InGameSetUp(const std::vector<hd::Vector3>&) override { return {}; }
    void MatchingProduction(const std::vector<hd::Vector3>&) override {}
    void EndMatchingProduction() override {}
    // Puts runner i on point i and stops at the shorter of the two lists, so a bonus stage without
    // runners moves nobody. The placing is done in the call itself, not in the routine it returns.
    NUK::Routine MatchingComplete(const std::vector<hd::Transform*>& points) override {
        for (size_t i = 0; i < runners.size() && i < points.size(); ++i)
            runners[i]->SetTransform(points[i]->position(), points[i]->rotation());
        return {};
    }
    void IngameStart(Character&) override { ++started; }
    void IngameEnd(Character*) override { ++ended; }
    // Scans in list order, so if two runners had reached the goal in the same step the earlier one
    // would be reported. Null means that no computer runner is in yet.
    Character* IsSomeoneGoal() const override {
        for (Character* runner : runners)
            if (runner->isGoal()) return runner;
        return nullptr;
    }
};

class RecordingScreens final : public IInGameScreens {
public:
    int titles = 0;
    // Empty until OpenResult is called, which lets a test tell "never opened" apart from any
    // result type. The failure field works the same way.
    std::optional<eResultType> result;
    // Starts at -1 so that a payout of 0 coins still differs from no payout at all.
    int result_coins = -1;
    std::optional<float> failure;
    void OpenTitle() override { ++titles; }
    bool MatchingSkip() const override { return false; }
    void OpenResult(eResultType type, int coins) override {
        result = type;
        result_coins = coins;
    }
    NUK::Routine OpenFailure(float progress, int) override {
        failure = progress;
        return {};
    }
};

class MenuInGameRunTest : public RaceFixture {
protected:
    // The base fixture comes up first. The two layout type registrations must be done before
    // PlayLevel or a test loads stage text, because the text names its components by type.
    void SetUp() override {
        RaceFixture::SetUp();
        NUK::RegisterTweenLayoutTypes();
        RegisterStageLayoutTypes();
        _record.emplace();
    }
    void TearDown() override {
        // The record goes before the base fixture is torn down, the reverse of the order in SetUp.
        _record.reset();
        RaceFixture::TearDown();
    }

    // Hands back a copy of the recorded line, or nullopt when no such event was written, so a test
    // can assert both presence and absence.
    static std::optional<nlohmann::ordered_json> Event(const char* name) {
        if (const auto* line = EventRecord::Find(name)) return *line;
        return std::nullopt;
    }

    /// The level of stage (or bonus stage) `n` set up on the in-game screen; the player steers
    /// along the path when `steer`. Runs until the level has handed over or `limit` passes.
    void PlayLevel(int n, bool bonus, bool steer, double limit) {
        const stages::StagePlan plan = bonus ? stages::GenerateBonus(n) : stages::GenerateStage(n);
        hd::LayoutResult layout =
            hd::LayoutLoader::LoadFromText(stages::WriteStage(plan), bonus ? "Bonus_1" : "Stage_1");
        // The ASSERT macros return from the function they stand in, which is why this helper
        // returns void and gives its results through the fixture's fields.
        ASSERT_TRUE(layout) << layout.error;
        stage = hd::Instantiate(*layout.root)->GetComponent<StageController>();
        ASSERT_NE(stage, nullptr);

        hd::Vector3 start;
        hd::Quaternion rotation;
        ASSERT_TRUE(stage->TryGetPlayerStartPosition(start, rotation));
        player = CreatePlayer(start);
        std::vector<hd::Transform*> npc_starts;
        stage->TryGetNPCStartPosition(npc_starts);
        // The bonus check sits in the loop condition: on a bonus stage no runner is made, even if
        // the layout has start points for them. Layers count up from Player2, so the third runner
        // (i = 2) gets Player2 + 2.
        for (size_t i = 0; i < npc_starts.size() && !bonus; ++i)
            npcs.runners.push_back(
                CreateRunner(npc_starts[i]->position(), kLayer(Layer::Player2) + static_cast<int>(i)));

        menu = hd::GameObject::Create("Canvas_InGame")->AddComponent<Menu_InGame>();
        menu->SetPlayer(player);
        // The menu gets the addresses of fixture members, so the doubles outlive this function and
        // the test can read what they recorded.
        menu->SetSystems(&npcs, nullptr, &screens);
        StageChoice choice;
        choice.number = n;
        choice.is_bonus = bonus;
        NUK::Routine setup = NUK::Co::Run(menu->SetUpStage(*stage, choice));
        // The set-up is a routine that needs simulated time. It gets up to five seconds to finish,
        // since the character list is checked right after and the race is started on top of it.
        SimulateUntil(5.0, [&] { return !NUK::Co::IsRun(setup); });
        // A normal stage has the player and three computer runners, a bonus stage the player
        // alone.
        ASSERT_EQ(menu->characterList().size(), bonus ? 1u : 4u);
        NUK::Co::Run(menu->InGameStart());

        // A bonus run steers through its coins in course order, a normal one along the path.
        std::vector<hd::Vector3> points = PathFollower::PathOf(*stage);
        if (bonus) {
            std::vector<CoinObject*> coins;
            stage->gameObject()->GetComponentsInChildren<CoinObject>(coins, true);
            points.clear();
            for (CoinObject* coin : coins) points.push_back(coin->transform()->position());
            // The order in which the coins hang in the stage need not be the order along the
            // course, so they are sorted by z before the follower gets them as a path.
            std::sort(points.begin(), points.end(), [](hd::Vector3 a, hd::Vector3 b) { return a.z < b.z; });
        }
        PathFollower follower(points);
        bool pressed = false;
        // The predicate both decides when to stop and feeds the input. The end of the level is
        // tested first, so nothing more is scripted once it has handed over.
        SimulateUntil(limit, [&] {
            if (menu->isLevelEnded()) return true;
            if (steer && menu->isRacing()) {
                // The finger goes down once, when the race is first seen running, and is never
                // lifted. The press is queued before the first move so that the move belongs to a
                // held drag.
                if (!pressed) Script().Press(Now() + 1, kCentre);
                pressed = true;
                // The drag is added to the fixed centre, not to the last position, so it does not
                // pile up: an offset of 30 to the right on two steps running leaves the finger 30
                // from the centre, not 60.
                Script().Move(Now() + 1, kCentre + follower.Drag(player->GetPosition(), kScreenWidth));
            }
            return false;
        });
    }

    StandingNpcs npcs;
    RecordingScreens screens;
    // Null until PlayLevel, or the test itself, builds the level.
    StageController* stage = nullptr;
    PlayerCharacter* player = nullptr;
    Menu_InGame* menu = nullptr;

private:
    // Optional so that its life starts in SetUp and ends in TearDown, within that of the base
    // fixture, and not with the construction of the test object.
    std::optional<EventRecord> _record;
};

TEST_F(MenuInGameRunTest, AScriptedPlayerWinsStageOneAndIsPaidForIt) {
    const stages::StagePlan plan = stages::GenerateStage(1);
    // The limit is three times the run to the goal at base speed, plus 30 seconds for the scenes
    // before and after. A goal at z = 100 and a speed of 10 would give 3 * 100 / 10 + 30 = 60
    // seconds.
    PlayLevel(1, false, true, 3.0 * plan.goal.z / GameConstant::settings().BaseMoveSpeed + 30.0);
    ASSERT_TRUE(menu->isLevelEnded()) << "the level did not end";
    EXPECT_EQ(menu->winnerSlot(), 0);
    EXPECT_EQ(npcs.started, 1);
    EXPECT_EQ(npcs.ended, 1);

    const auto start = Event("level_start");
    ASSERT_TRUE(start);
    EXPECT_EQ((*start)["stage"], 1);
    EXPECT_EQ((*start)["bonus"], false);
    const auto end = Event("level_end");
    ASSERT_TRUE(end);
    const int in_stage = SaveDataHolder::instance()->system_data.inStageCoinNum();
    // The expected pay is worked out from the stage's correction and the settings, not read back
    // from the menu. With 5 coins picked up, a correction of 1.0 and a default of 200 it would be
    // 205.
    const int pay = in_stage + static_cast<int>(stage->resultCoinCorrection() *
                                                GameConstant::settings().DefaultResultCoinValue);
    EXPECT_EQ((*end)["winner"], 0);
    EXPECT_EQ((*end)["in_stage_coins"], in_stage);
    EXPECT_EQ((*end)["coins"], pay);
    EXPECT_GT((*end)["progress"].get<float>(), 0.8f);
    ASSERT_TRUE(screens.result);
    EXPECT_EQ(*screens.result, IInGameScreens::eResultType::Normal);
    EXPECT_EQ(screens.result_coins, pay);
    EXPECT_FALSE(screens.failure);
    EXPECT_EQ(screens.titles, 0);
    // A race that had to be ended for lack of progress would also reach level_end, so the absence
    // of this event is checked on its own.
    EXPECT_FALSE(Event("stuck_race"));
}

TEST_F(MenuInGameRunTest, ABonusStageEndsByItsLastCoinWithGoodInput) {
    PlayLevel(1, true, true, 45.0);
    ASSERT_TRUE(menu->isLevelEnded());
    const auto won = Event("level_end");
    ASSERT_TRUE(won);
    EXPECT_EQ((*won)["bonus"], true);
    EXPECT_EQ((*won)["winner"], 0) << "the player took every coin in time";
    // A clock strictly between zero and the limit shows that it was running and had not run out,
    // so the coins ended the stage and not the time.
    EXPECT_LT(menu->race().remainingTime(), InGameRules::MAX_TIME_LIMIT);
    EXPECT_GT(menu->race().remainingTime(), 0.0f);
    ASSERT_TRUE(screens.result);
    EXPECT_EQ(*screens.result, IInGameScreens::eResultType::Bonus);
}

TEST_F(MenuInGameRunTest, ABonusStageWithoutInputEndsWhenItsTimeRunsOut) {
    PlayLevel(1, true, false, 45.0);
    ASSERT_TRUE(menu->isLevelEnded());
    const auto lost = Event("level_end");
    ASSERT_TRUE(lost);
    EXPECT_TRUE((*lost)["winner"].is_null());
    // Strictly below zero: the clock has stepped past the limit when the level ends, in contrast
    // to the run that collects every coin.
    EXPECT_LT(menu->race().remainingTime(), 0.0f);
    ASSERT_TRUE(screens.result) << "a bonus stage opens the result screen either way";
    EXPECT_EQ(*screens.result, IInGameScreens::eResultType::Bonus);
}

// Built by hand because PlayLevel insists on four characters. Here there is one opponent instead
// of three, and the start has to be refused.
TEST_F(MenuInGameRunTest, ANormalStageWithoutThreeOpponentsReturnsToTheTitleOnce) {
    const stages::StagePlan plan = stages::GenerateStage(1);
    hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(stages::WriteStage(plan), "Stage_1");
    ASSERT_TRUE(layout);
    stage = hd::Instantiate(*layout.root)->GetComponent<StageController>();
    hd::Vector3 start;
    hd::Quaternion rotation;
    stage->TryGetPlayerStartPosition(start, rotation);
    player = CreatePlayer(start);
    npcs.runners.push_back(CreateRunner(start + hd::Vector3{2, 0, 0}, kLayer(Layer::Player2)));
    menu = hd::GameObject::Create("Canvas_InGame")->AddComponent<Menu_InGame>();
    menu->SetPlayer(player);
    menu->SetSystems(&npcs, nullptr, &screens);
    NUK::Co::Run(menu->SetUpStage(*stage, StageChoice{}));
    Simulate(0.5);
    NUK::Co::Run(menu->InGameStart());
    // Three seconds are left after the start so that a title opened again on later steps would
    // raise the count above one.
    Simulate(3.0);
    EXPECT_EQ(screens.titles, 1);
    EXPECT_FALSE(menu->isRacing());
    EXPECT_FALSE(Event("level_start"));
}

}  // namespace
