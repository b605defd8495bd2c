// The opponents on real physics: the walk-in and placing, the simulated tapping, and races of
// three opponents over a fixture course to the goal, twice in a row.
#include <gtest/gtest.h>

#include <cmath>

#include "NpcRaceFixture.h"
#include "platform/core/Time.h"

namespace {

using hd::Vector3;

class NPCRaceTest : public NpcRaceFixture {
protected:
    /// A course 12 wide from z = -5 to 65: two walls to climb across part of it, and the goal
    /// area across the whole width at z = 50.
    void Course() {
        Floor({0.0f, -0.5f, 30.0f}, {12.0f, 1.0f, 70.0f});
        Wall({-3.0f, 0.75f, 18.0f}, {5.0f, 1.5f, 1.0f});
        Wall({3.5f, 0.75f, 32.0f}, {4.0f, 1.5f, 1.0f});
        Goal({0.0f, 2.0f, 50.0f}, {12.0f, 4.0f, 2.0f});
        stage.goal = {0.0f, 0.0f, 50.0f};
        stage.row = StageRow(1);
    }
    /// Seconds until `routine` ends (frame by frame), or -1 after 5 s.
    double Duration(NUK::Routine routine, hd::GameObject* owner) {
        const double begin = engine().clock();
        NUK::Co::Run(routine, NUK::Co::eType::Update, owner);
        return SimulateUntil(5.0, [&] { return !NUK::Co::IsRun(routine); }) ? engine().clock() - begin : -1.0;
    }
    /// One race as the level driver runs it, without the player: set-up, placing, start, and the
    /// race until all three reach the goal or `seconds` pass; then the end. Returns how many got
    /// there; `winner` is what IsSomeoneGoal reported first.
    int Race(double seconds, Character*& winner) {
        manager->StageSetup();
        SetUpRace({0.0f, 0.0f, -3.0f});
        std::vector<hd::Transform*> starts;
        for (int i = 0; i < 3; ++i) {
            hd::GameObject* point = hd::GameObject::Create("NpcStart");
            point->transform()->setPosition({3.0f * static_cast<float>(i - 1), 0.0f, 0.0f});
            starts.push_back(point->transform());
        }
        EXPECT_TRUE(RunToEnd(manager->MatchingComplete(starts)));
        manager->IngameStart(nullptr);
        winner = nullptr;
        Character* first_in = nullptr;
        int finished = 0;
        SimulateUntil(seconds, [&] {
            finished = 0;
            for (NonPlayerCharacter* npc : manager->GetCharacters()) {
                if (!npc->isGoal()) continue;
                ++finished;
                if (!first_in) first_in = npc;
            }
            if (!winner) manager->IsSomeoneGoal(winner);
            return finished == 3;
        });
        EXPECT_EQ(winner, first_in) << "IsSomeoneGoal reports another runner than the first one in";
        manager->IngameEnd(winner);
        return finished;
    }
};

TEST_F(NPCRaceTest, AWalkOfZeroLengthTakesHalfASecondAndOneOfFourUnitsTheRootOfTwo) {
    Floor({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    MakeManager();
    SetUpRace({0.0f, 0.0f, 0.0f});
    NonPlayerCharacter* npc = manager->GetCharacters()[1];
    const double frame = 1.0 / 30.0;
    struct Case {
        Vector3 to;
        double seconds;
    };
    for (const Case& c : {Case{{0.0f, 5.0f, 0.0f}, 0.5}, Case{{0.0f, 0.0f, 4.0f}, std::sqrt(2.0)},
                          Case{{0.0f, 0.0f, 1.0f}, 1.0}, Case{{9.0f, 0.0f, 0.0f}, std::sqrt(2.0)}}) {
        const Vector3 from = npc->GetPosition();
        const Vector3 target = Vector3{from.x + c.to.x, from.y, from.z + c.to.z};
        const double took = Duration(npc->MatchingProduction(from + c.to), npc->gameObject());
        // The walk ends in the first frame its time has passed, plus the frame it stands on the target.
        EXPECT_GE(took, c.seconds) << "to " << c.to.x << ", " << c.to.z;
        EXPECT_LE(took, c.seconds + 3 * frame) << "to " << c.to.x << ", " << c.to.z;
        // It keeps its own height and ends on the target, facing along the walk.
        EXPECT_LT((npc->GetPosition() - target).magnitude(), 1e-3f);
        if (c.to.x != 0.0f || c.to.z != 0.0f) {
            EXPECT_GT(Vector3::Dot(npc->transform()->forward(), Vector3{c.to.x, 0.0f, c.to.z}.normalized()),
                      0.999f);
        }
    }
}

TEST_F(NPCRaceTest, TheWalkInsBeginHalfASecondAfterTheCallAQuarterApartAndASecondCallStopsThem) {
    Floor({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    MakeManager();
    SetUpRace({0.0f, 0.0f, 0.0f});
    const auto npcs = manager->GetCharacters();
    std::vector<Vector3> to;
    for (NonPlayerCharacter* npc : npcs) to.push_back(npc->GetPosition() + Vector3{0.0f, 0.0f, 4.0f});
    const double begin = engine().clock();
    NUK::Routine show = manager->MatchingProduction(to);
    NUK::Co::Run(show, NUK::Co::eType::Update, manager->gameObject());
    std::vector<double> started(3, -1.0);
    SimulateUntil(3.0, [&] {
        for (size_t i = 0; i < 3; ++i)
            if (started[i] < 0.0 && npcs[i]->GetPosition().z > 1e-3f) started[i] = engine().clock() - begin;
        return started[2] >= 0.0;
    });
    const double frame = 1.0 / 30.0;
    // Each wait ends in the first frame its time has passed.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GE(started[i], 0.5 + 0.25 * static_cast<double>(i)) << "opponent " << i;
        EXPECT_LE(started[i], 0.5 + 0.25 * static_cast<double>(i) + 3.5 * frame) << "opponent " << i;
    }

    // A new show stops the walks under way: opponent 0 stands where it was until its new walk.
    Simulate(0.2);
    const Vector3 stopped_at = npcs[2]->GetPosition();
    ASSERT_LT(stopped_at.z, 3.9f) << "the last walk should still run";
    std::vector<Vector3> back;
    for (NonPlayerCharacter* npc : npcs) back.push_back({npc->GetPosition().x, 0.0f, -4.0f});
    NUK::Co::Run(manager->MatchingProduction(back), NUK::Co::eType::Update, manager->gameObject());
    Simulate(0.4);
    EXPECT_NEAR(npcs[2]->GetPosition().z, stopped_at.z, 1e-3f);
    Simulate(3.0);
    for (NonPlayerCharacter* npc : npcs) EXPECT_NEAR(npc->GetPosition().z, -4.0f, 1e-3f);

    // Placing stops what still walks and puts each opponent on its start point, idle.
    NUK::Co::Run(manager->MatchingProduction(to), NUK::Co::eType::Update, manager->gameObject());
    Simulate(0.6);
    std::vector<hd::Transform*> starts;
    for (int i = 0; i < 3; ++i) {
        hd::GameObject* point = hd::GameObject::Create("NpcStart");
        point->transform()->SetPositionAndRotation({static_cast<float>(i), 0.0f, 8.0f},
                                                   hd::Quaternion::Euler(0.0f, 90.0f, 0.0f));
        starts.push_back(point->transform());
    }
    ASSERT_TRUE(RunToEnd(manager->MatchingComplete(starts)));
    Simulate(1.0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_LT((npcs[i]->GetPosition() - starts[i]->position()).magnitude(), 0.05f) << "opponent " << i;
        EXPECT_NEAR(npcs[i]->transform()->forward().x, 1.0f, 1e-3f);
    }
}

// With a zombie clinging, an opponent shakes it off at DetachFrequency taps per ZombieDetachTime
// (every 0.1 s): each tap adds its power times the step to the strength it breaks the cling with.
TEST_F(NPCRaceTest, AClungToOpponentTapsEveryTenthOfASecond) {
    Floor({0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    MakeManager();
    SetUpRace({0.0f, 0.0f, 0.0f});
    NonPlayerCharacter* npc = manager->GetCharacters()[0];
    npc->IngameStart();
    npc->SetJobParameter(1, 1.0f, 100.0f, Vector3::zero());
    std::vector<int> tap_steps;
    float power = npc->breakClingPower();
    for (int step = 0; step < 100; ++step) {
        Step();
        if (npc->breakClingPower() > power) tap_steps.push_back(step);
        power = npc->breakClingPower();
    }
    // The first tap falls in the fifth step the routine runs with the zombie on.
    EXPECT_GE(tap_steps.size(), 19u);
    for (size_t i = 1; i < tap_steps.size(); ++i) {
        const int gap = tap_steps[i] - tap_steps[i - 1];
        EXPECT_EQ(gap, 5) << "taps " << gap << " steps apart";
    }
    EXPECT_NEAR(npc->breakClingPower(), static_cast<float>(tap_steps.size()) * npc->characterPower() * 0.02f,
                1e-4f);
}

TEST_F(NPCRaceTest, ThreeOpponentsRaceAFixtureCourseToTheGoalTwiceInARow) {
    AddAllSkinModels();
    Course();
    MakeManager();
    NPCThoughtSystem* thought = manager->thoughtSystem();
    for (int race = 0; race < 2; ++race) {
        Character* winner = nullptr;
        // None is stuck on the walls or off the course.
        EXPECT_EQ(Race(45.0, winner), 3) << "race " << race;
        ASSERT_NE(winner, nullptr) << "race " << race;
        EXPECT_FALSE(thought->isThinking());
        EXPECT_TRUE(thought->buffersAllocated()) << "the race end must keep the thought buffers";
        for (NonPlayerCharacter* npc : manager->GetCharacters()) {
            EXPECT_GE(npc->GetPosition().z, 48.0f) << "race " << race;
            EXPECT_LE(std::fabs(npc->GetPosition().x), 6.0f) << "race " << race;
        }
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

}  // namespace
