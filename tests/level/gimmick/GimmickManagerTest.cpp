// The gimmick manager in a race: which kinds spawn, where, how often, and what the level sees.
#include <gtest/gtest.h>

#include <map>

#include "GimmickRace.h"
#include "level/gimmick/GimmickAllocation.h"
#include "level/gimmick/GimmickManager.h"
#include "level/gimmick/Gimmick_Base.h"
#include "platform/core/Random.h"

namespace {

class GimmickManagerTest : public GimmickRace {
protected:
    void SetUp() override {
        GimmickRace::SetUp();
        // The floor is centred at z = 40 and 120 long, so it runs from -20 to 100 and lies under
        // runners placed anywhere from -15 to 60.
        Floor({0.0f, -0.5f, 40.0f}, {40.0f, 1.0f, 120.0f});
    }
    /// A manager with spawn points at these z (x = 0) below it.
    GimmickManager* Manager(const std::vector<float>& point_z) {
        // The points are children of the manager's object. An empty list gives a manager without
        // points, enough for tests that only draw kinds or place the boost.
        hd::GameObject* go = hd::GameObject::Create("GimmickManager");
        for (float z : point_z) {
            hd::GameObject* point = hd::GameObject::Create("GimmickAllocation", go->transform());
            point->transform()->setPosition({0.0f, 0.0f, z});
            point->AddComponent<GimmickAllocation>();
        }
        auto* manager = go->AddComponent<GimmickManager>();
        manager->SetLevel(&gimmick_level);
        return manager;
    }
    /// Runners of the race at these z, spread over x so that they never touch.
    std::vector<Character*> Runners(const std::vector<float>& z) {
        std::vector<Character*> list;
        // The x positions are -6, -2, 2 and 6 for up to four runners. None is on the line x = 0
        // where the points lie, so no gimmick is taken by accident. The index also picks the
        // layer, starting at Player1.
        for (size_t i = 0; i < z.size(); ++i)
            list.push_back(Racer({-6.0f + 4.0f * static_cast<float>(i), 0.0f, z[i]},
                                 static_cast<Layer>(kLayer(Layer::Player1) + static_cast<int>(i))));
        return list;
    }
    /// Settings with a change, published for the test.
    template <class F>
    static void Tune(F change) {
        // Changes a copy and publishes it, leaving the shared settings object itself untouched.
        // The copy starts from what is in force, so two calls in one test add up.
        auto s = std::make_shared<GameSettings>(GameConstant::settings());
        change(*s);
        GameConstant::SetSettings(s);
    }
    static int Enabled(const GimmickManager& m) {
        int n = 0;
        // The flag counts as 0 or 1, so the sum is the number of points that can still be used. A
        // point is disabled once it has spawned something.
        for (const auto& a : m.allocations()) n += a->enabled();
        return n;
    }
};

TEST_F(GimmickManagerTest, PointsAheadOfTheRunnersAtTheBackAreDrawnFarMoreOften) {
    // The rearmost runner at 0, the leader at 60 with everyone more than 10 behind it: a point 5
    // ahead of the rear weighs 100, one 5 ahead only of the leader 5.
    GimmickManager* manager = Manager({5.0f, 65.0f});
    // The runners are given out of order on purpose: the ranking has to come from their z and not
    // from their place in the list.
    manager->Setup(Runners({60.0f, 20.0f, 0.0f, 40.0f}));
    std::map<float, int> drawn;
    constexpr int kDraws = 4000;
    for (int i = 0; i < kDraws; ++i) {
        GimmickAllocation* a = manager->LotteryAllocation();
        ASSERT_NE(a, nullptr);
        ++drawn[a->positionZ()];
    }
    // The share of the leader's point is 5 / (100 + 5), about 190 of 4000 draws. The tolerance of
    // 80 leaves room for chance but stays far from an even split of 2000.
    EXPECT_NEAR(drawn[65.0f], kDraws * 5.0 / 105.0, kDraws * 0.02);
    EXPECT_EQ(drawn[5.0f] + drawn[65.0f], kDraws);
}

TEST_F(GimmickManagerTest, APointQualifiesOnlyStrictlyBetweenTwoAndTenAhead) {
    // With the runner at 0 these values are also the distances ahead. 2.0 and 10.0 lie exactly on
    // the limits and must be left out, 2.05 and 9.95 just inside must be drawn.
    GimmickManager* manager = Manager({-1.0f, 2.0f, 2.05f, 6.0f, 9.95f, 10.0f, 14.0f});
    manager->Setup(Runners({0.0f}));
    std::map<float, int> drawn;
    for (int i = 0; i < 3000; ++i)
        if (GimmickAllocation* a = manager->LotteryAllocation()) ++drawn[a->positionZ()];
    // Indexing the map adds a missing key with a count of 0, so this comparison fails only when
    // some other point was drawn. A qualifying point that never came up is caught by the next
    // check.
    EXPECT_EQ((std::map<float, int>{{2.05f, drawn[2.05f]}, {6.0f, drawn[6.0f]}, {9.95f, drawn[9.95f]}}), drawn);
    // Three points of equal weight share 3000 draws, about 1000 each, so a floor of 800 allows for
    // chance.
    for (float z : {2.05f, 6.0f, 9.95f}) EXPECT_GT(drawn[z], 800) << z;
}

TEST_F(GimmickManagerTest, WeightsOfZeroGiveNothingAndNeverFail) {
    GimmickManager* manager = Manager({5.0f, 7.0f});
    manager->Setup(Runners({0.0f}));
    Tune([](GameSettings& s) { s.GimmickRankingWeights = {0, 0, 0, 0}; });
    // Repeated because the draw is random: a single null would not show that a point can never
    // come out.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(manager->LotteryAllocation(), nullptr);
    // Zeroes the other table on top of the first change, which stays in force.
    Tune([](GameSettings& s) { s.GimmickRankingActivateRate = {0, 0, 0, 0}; });
    EXPECT_EQ(manager->LotteryAllocation(), nullptr);
    // Only the boost jump (weight 0 in the table) unlocked: no kind.
    Unlock({0});
    for (int i = 0; i < 200; ++i) EXPECT_EQ(manager->LotteryGimmick(), 0);
    // No runner, no point.
    manager->Setup({});
    EXPECT_EQ(manager->LotteryAllocation(), nullptr);
}

TEST_F(GimmickManagerTest, OnlyUnlockedKindsAreDrawnAndLookingAddsNothingToTheRecord) {
    GimmickManager* manager = Manager({});
    manager->Setup(Runners({0.0f}));
    auto& list = SaveDataHolder::instance()->system_data.gimmickList;
    list.clear();
    // The entry is written by hand, not through Unlock, so that the list holds exactly one record
    // and its size can be checked after the draws.
    SaveData_Gimmick open;
    open.id = 6;
    open.isOpen = true;
    list.push_back(open);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(manager->LotteryGimmick(), 6);
    // Asking whether the other kinds are open must not create records for them, so the size has to
    // be the same after a hundred draws.
    EXPECT_EQ(list.size(), 1u) << "the draw wrote entries into the progress record";
    Unlock({});
    for (int i = 0; i < 100; ++i) ASSERT_EQ(manager->LotteryGimmick(), 0);
}

TEST_F(GimmickManagerTest, ARaceSpawnsUnlockedKindsOnlyEachPointOnceAndReportsThem) {
    // A rate of 1 makes every attempt succeed. Four points at one spawn per 0.2 seconds are used
    // up in about 0.8 of the 3 seconds, and the rest of the time would reveal a point used twice.
    Tune([](GameSettings& s) {
        s.GimmickSpawnSpan = 0.2f;
        s.GimmickSpawnRate = 1.0f;
    });
    Unlock({2, 5});
    const std::vector<float> points = {3.0f, 5.0f, 7.0f, 9.0f};
    GimmickManager* manager = Manager(points);
    // The points at 3 to 9 are within reach of the runner at 0 only. The second one waits at -15,
    // clear of everything, until it is moved onto a gimmick.
    std::vector<Character*> runners = Runners({0.0f, -15.0f});
    manager->Setup(runners);
    manager->StartInGame();
    Simulate(3.0);
    const auto& spawned = manager->GetGimmickList();
    ASSERT_EQ(spawned.size(), points.size()) << "every point once, none twice";
    EXPECT_EQ(Enabled(*manager), 0);
    std::vector<float> at;
    for (const auto& g : spawned) {
        EXPECT_TRUE(g->gimmickId() == 2 || g->gimmickId() == 5) << g->gimmickId();
        at.push_back(g->position().z);
    }
    // Points come up in random order, so the positions are sorted before being compared with the
    // ascending list.
    std::sort(at.begin(), at.end());
    EXPECT_EQ(at, points);
    const auto spawns = Events("gimmick_spawn");
    ASSERT_EQ(spawns.size(), points.size());
    EXPECT_EQ(spawns[0]["id"], spawned[0]->gimmickId());
    EXPECT_FLOAT_EQ(spawns[0]["z"].get<float>(), spawned[0]->position().z);
    EXPECT_FLOAT_EQ(spawns[0]["x"].get<float>(), 0.0f);

    // The second runner walks over the nearest one: the level hears who took which.
    Gimmick_Base* nearest = spawned.front().get();
    for (const auto& g : spawned)
        if (g->position().z < nearest->position().z) nearest = g.get();
    runners[1]->SetTransform(nearest->position(), hd::Quaternion::identity());
    ASSERT_TRUE(SimulateUntil(1.0, [&] { return !nearest->isAvailable(); }));
    const auto taken = Events("gimmick");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0]["id"], nearest->gimmickId());
    // The slot is the runner's index in the list given to Setup, so the second runner is 1.
    EXPECT_EQ(taken[0]["slot"], 1);
    EXPECT_EQ(manager->GetGimmickList().size(), points.size()) << "taken ones stay in the list";
}

TEST_F(GimmickManagerTest, NothingSpawnsWithoutUnlockedKindsOrAfterTheRaceEnds) {
    Tune([](GameSettings& s) {
        s.GimmickSpawnSpan = 0.2f;
        s.GimmickSpawnRate = 1.0f;
    });
    GimmickManager* manager = Manager({4.0f, 5.0f, 6.0f, 7.0f});
    manager->Setup(Runners({0.0f}));
    Unlock({});
    manager->StartInGame();
    Simulate(2.0);
    EXPECT_TRUE(manager->GetGimmickList().empty());

    // The loop started with nothing unlocked is still running. Opening a kind now must take effect
    // at its next attempt, within 0.3 seconds at a span of 0.2, without another start.
    Unlock({1});
    Simulate(0.3);
    ASSERT_FALSE(manager->GetGimmickList().empty());
    // Fetched while the list still holds it, because EndInGame empties the list and the gimmick is
    // examined afterwards.
    Gimmick_Base* lying = manager->GetGimmickList().front().get();
    manager->EndInGame();
    EXPECT_TRUE(manager->GetGimmickList().empty());
    EXPECT_FALSE(lying->isAvailable()) << "torn down with the race";
    // Counted after the end of the race. The two seconds that follow cover ten spans, so a loop
    // still alive would raise the number.
    const size_t spawned = Events("gimmick_spawn").size();
    Simulate(2.0);
    EXPECT_EQ(Events("gimmick_spawn").size(), spawned) << "the loop ended with the race";
}

TEST_F(GimmickManagerTest, StartingTwiceKeepsOneSpawningLoop) {
    Tune([](GameSettings& s) {
        s.GimmickSpawnSpan = 0.5f;
        s.GimmickSpawnRate = 1.0f;
    });
    Unlock({1});
    GimmickManager* manager = Manager({3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f});
    const std::vector<Character*> runners = Runners({0.0f});
    manager->Setup(runners);
    manager->StartInGame();
    manager->StartInGame();
    // Just over one span of 0.5 seconds: a single loop has spawned once, two loops would have
    // spawned twice. Six points are in range, so a second spawn would not lack a place.
    Simulate(0.6);
    EXPECT_EQ(manager->GetGimmickList().size(), 1u);
    // A new level's set-up and start while the old loop waits: still one loop.
    manager->EndInGame();
    // The list was emptied by EndInGame, so it counts from zero again. If the old loop woke up
    // beside the new one, there would be two gimmicks instead of one.
    manager->Setup(runners);
    manager->StartInGame();
    Simulate(0.6);
    EXPECT_EQ(manager->GetGimmickList().size(), 1u) << "the new level's loop runs";
}

TEST_F(GimmickManagerTest, TheBoostLiesFiveAheadOfThePlayersStartForThePlayerOnly) {
    GimmickManager* manager = Manager({});
    manager->SpawnBoost({0.0f, 0.0f, 0.0f});  // before the level's set-up: nothing, no failure
    EXPECT_TRUE(manager->GetGimmickList().empty());
    // Kept at z = 20, away from where the boost will lie, until the boost's position has been
    // checked.
    auto* npc = Racer({0.0f, 0.0f, 20.0f}, Layer::Player2);
    manager->Setup({npc});
    manager->SpawnBoost({2.0f, 0.0f, 10.0f});
    ASSERT_EQ(manager->GetGimmickList().size(), 1u);
    Gimmick_Base* boost = manager->GetGimmickList().front().get();
    EXPECT_EQ(boost->gimmickId(), GimmickManager::kBoostId);
    // Only z is moved, from 10 to 15, while x stays at the player's 2.
    EXPECT_EQ(boost->position(), (hd::Vector3{2.0f, 0.0f, 15.0f}));
    // Puts the computer runner right on the boost. It still has to be available after half a
    // second, since it waits for the player.
    npc->SetTransform(boost->position(), hd::Quaternion::identity());
    Simulate(0.5);
    EXPECT_TRUE(boost->isAvailable());
}

TEST_F(GimmickManagerTest, AStageLayoutNamesTheManagerAndItsSpawnPoints) {
    hd::LayoutResult stage = hd::LayoutLoader::LoadFromText(R"({"name": "Stage", "children": [
        {"name": "Gimmicks", "components": [{"type": "GimmickManager"}], "children": [
            {"name": "P1", "transform": {"position": [0, 0, 5]}, "components": [{"type": "GimmickAllocation"}]},
            {"name": "P2", "transform": {"position": [1, 0, 8]}, "components": [{"type": "GimmickAllocation"}]}]}]})",
                                                            "stage layout");
    ASSERT_TRUE(stage) << stage.error;
    hd::GameObject* instance = hd::Instantiate(*stage.root);
    auto* manager = instance->transform()->Find("Gimmicks")->gameObject()->GetComponent<GimmickManager>();
    ASSERT_NE(manager, nullptr);
    Tune([](GameSettings& s) { s.GimmickSpawnRate = 1.0f; });
    Unlock({4});
    manager->Setup(Runners({0.0f}));
    ASSERT_EQ(manager->allocations().size(), 2u);
    // The second entry is the point at z = 8, so the points are listed in the order in which the
    // layout names them.
    EXPECT_FLOAT_EQ(manager->allocations()[1]->positionZ(), 8.0f);
    // Spawns directly, without the timed loop. Both points are within range of the runner at 0, so
    // two calls use them up and the third has to do nothing.
    for (int i = 0; i < 3; ++i) manager->Spawn();
    EXPECT_EQ(Enabled(*manager), 0);
    EXPECT_EQ(manager->GetGimmickList().size(), 2u);
}

}  // namespace
