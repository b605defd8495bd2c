// The goal show: its zombies lined up in arcs behind the goal in a random order, hidden until a
// runner arrives, then driven by the crowd toward +z.
#include "crowd/zombie/ZombieGoalProduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "CrowdFixture.h"

namespace {

using hd::Vector3;

class ZombieGoalProductionTest : public CrowdFixture {
protected:
    // Populates a show with `count` zombies whose is_runner cycles through 0, 1, 2. The other
    // placement fields keep their defaults, as Setup gives the zombies their places later.
    ZombieGoalProduction* MakeShow(int count) {
        auto* go = hd::GameObject::Create("ZombieGoalProduction");
        auto* show = go->AddComponent<ZombieGoalProduction>();
        std::vector<ZombiePlacement> kinds(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) kinds[static_cast<size_t>(i)].is_runner = i % 3;
        show->Populate(crowd(), kinds);
        return show;
    }
};

TEST_F(ZombieGoalProductionTest, ZombiesLineUpInArcsBehindTheGoalInARandomOrder) {
    ZombieGoalProduction* show = MakeShow(30);
    // Taken as a copy before Setup, which reorders the show's list; a reference could not serve as
    // the old order.
    const std::vector<Zombie*> authored = show->GetZombieList();
    auto* goal = hd::GameObject::Create("Goal_01");
    goal->transform()->setPosition({2, 0, 40});
    show->Setup(goal->transform());
    EXPECT_EQ(show->transform()->position(), Vector3(2, 0, 40));
    EXPECT_FALSE(show->gameObject()->activeSelf());

    const std::vector<Zombie*> lined = show->GetZombieList();
    ASSERT_EQ(lined.size(), 30u);
    EXPECT_NE(lined, authored) << "a shuffled order";
    // As sets the two lists must match, so the shuffle has neither lost nor doubled a zombie.
    EXPECT_EQ(std::set<Zombie*>(lined.begin(), lined.end()),
              std::set<Zombie*>(authored.begin(), authored.end()));
    const GoalShowLayout layout = show->layout();
    EXPECT_EQ(layout.ArcCount(), 11);
    // Place i belongs to whoever stands at index i after the shuffle. Home is in world space, the
    // local place plus the goal's position: place 0, 5 m out at -0.5 rad, is about (-2.40, -4.39)
    // in x and z, so its home is about (-0.40, 35.61).
    for (size_t i = 0; i < lined.size(); ++i) {
        const Vector3 at = lined[i]->transform()->localPosition();
        EXPECT_LT(Vector3::Distance(at, layout.LocalPosition(static_cast<int>(i))), 1e-5f) << i;
        EXPECT_EQ(lined[i]->state().state, Z::IDLE);
        EXPECT_EQ(lined[i]->state().actionType, GameConstant::eZombieAction::GoalProduction);
        EXPECT_LT(Vector3::Distance(lined[i]->state().defaultPosition, at + Vector3(2, 0, 40)), 1e-4f);
    }
    // Zombie 11 opens the second arc, a quarter step over and half a metre out.
    const Vector3 eleventh = lined[11]->transform()->localPosition();
    // With eleven to an arc, index 11 is the first of the second arc: 5.5 m out at -0.475 rad
    // gives x about -2.52 and z about -4.89.
    EXPECT_NEAR(eleventh.x, 5.5f * std::sin(-0.475f), 1e-5f);
    EXPECT_NEAR(eleventh.z, -5.5f * std::cos(-0.475f), 1e-5f);
}

TEST_F(ZombieGoalProductionTest, AfterTheRaceTheShowWalksTowardPlusZWithTheCrowd) {
    Floor({0, -0.5f, 30}, {40, 1, 40});
    ZombieGoalProduction* show = MakeShow(12);
    auto* goal = hd::GameObject::Create("Goal_01");
    goal->transform()->setPosition({0, 0, 30});
    show->Setup(goal->transform());
    auto* runner = CreateRunner({0, 0, 0});
    // An empty stage leaves the show's zombies as the ones to watch.
    Place({});
    Start({runner});
    // The race is ended first, then the show is started, and only then does the crowd get its
    // zombies and the goal to drive them.
    crowd().EndIngame();
    show->PlayGoalProduction();
    const std::vector<Zombie*> zombies = show->GetZombieList();
    crowd().PlayGoalProduction(zombies, goal->transform()->position());
    EXPECT_EQ(crowd().goalPosition(), Vector3(0, 0, 30));
    std::vector<float> start;
    // Start positions are read after the line-up and before the first step, so the metre demanded
    // below is walked distance.
    for (Zombie* z : zombies) start.push_back(z->transform()->position().z);
    Simulate(1.5);
    for (size_t i = 0; i < zombies.size(); ++i) {
        EXPECT_EQ(zombies[i]->state().state, Z::FOLLOW) << i;
        EXPECT_GT(zombies[i]->transform()->position().z, start[i] + 1.0f) << i;
    }
    show->TearDown();
    EXPECT_FALSE(show->gameObject()->activeSelf());
}

}  // namespace
