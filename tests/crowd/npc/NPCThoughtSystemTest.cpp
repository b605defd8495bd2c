/*
 * Checks when an opponent thought system holds its buffers, when it thinks, and that its results
 * do not depend on the number of worker threads. The fixture's FakeCrew supplies the opponents,
 * goal and gimmicks, then keeps the last thoughts handed back and counts the hand-overs in takes.
 * The buffers follow whether the component is enabled, while SetUp and TearDown switch the
 * thinking, so the two are checked separately. The last test skips that switch: it calls Decide
 * with a pool of its own and compares whole runs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ThoughtFixture.h"
#include "platform/core/Random.h"

using hd::Vector3;

namespace {

// Compares memory rather than values: a float comparison would take 0.0 and -0.0 as equal and a
// NaN as different from itself.
bool SameBits(Vector3 a, Vector3 b) {
    return std::memcmp(&a, &b, sizeof(Vector3)) == 0;
}

}  // namespace

// The race end only stops the thinking; the next race runs on the same buffers. Disabling the
// component (its object hidden) releases them and enabling it allocates them again.
TEST_F(ThoughtFixture, TwoRacesInARowAndAReleaseBetween) {
    CreateFloor();
    MakeSystem({Opponent({0, 0, 0}, {.goal_direction = 1}), Opponent({5, 0, 0}, {.goal_direction = 1})});
    EXPECT_TRUE(system->buffersAllocated());
    EXPECT_FALSE(system->isThinking());
    Step();
    EXPECT_EQ(crew->takes, 0);

    // Candidates lie 10 degrees apart, turning from +z towards +x, so a goal at +x expects 90 / 10
    // = 9, one at -x 27 and one at -z 18. The crew's opponents never move or turn, so the goal
    // alone decides the index.
    auto race = [&](Vector3 goal, int expected, const char* which) {
        crew->goal = goal;
        system->SetUp();
        Step(3);
        EXPECT_EQ(crew->takes, 3) << which;
        // Chosen(0) reads taken.at(0), so the list must be filled first. A failure here leaves
        // only the lambda; the test goes on with the next race.
        ASSERT_EQ(crew->taken.size(), 2u) << which;
        EXPECT_EQ(Chosen(0), expected) << which;
        system->TearDown();
        Step(2);
        EXPECT_EQ(crew->takes, 3) << which;
        crew->takes = 0;
    };
    race({40, 0, 0}, 9, "first race");
    EXPECT_TRUE(system->buffersAllocated());
    race({-40, 0, 0}, 27, "second race");

    manager->SetActive(false);
    EXPECT_FALSE(system->buffersAllocated());
    manager->SetActive(true);
    EXPECT_TRUE(system->buffersAllocated());
    race({0, 0, -40}, 18, "after the object was hidden and shown");

    system->setEnabled(false);
    EXPECT_FALSE(system->buffersAllocated());
    // This request outlasts the disabled time: thinking begins at the first step after enabling,
    // with no second SetUp.
    system->SetUp();
    Step();
    EXPECT_EQ(crew->takes, 0);  // a disabled component does not think
    system->setEnabled(true);
    Step();
    EXPECT_EQ(crew->takes, 1);
}

// Built by hand because MakeSystem initialises an enabled component. One opponent gives exactly
// RAY_MAX scores.
TEST_F(ThoughtFixture, InitialisedWhileDisabledAllocatesWhenEnabled) {
    manager = hd::GameObject::Create("NPCManager");
    crew = manager->AddComponent<FakeCrew>();
    crew->opponents = {Opponent({0, 0, 0}, {})};
    system = manager->AddComponent<NPCThoughtSystem>();
    system->setEnabled(false);
    system->Initialize(crew);
    EXPECT_FALSE(system->buffersAllocated());
    system->setEnabled(true);
    EXPECT_TRUE(system->buffersAllocated());
    EXPECT_EQ(system->snapshot().opponentCount(), 1);
    EXPECT_EQ(system->scores().size(), static_cast<size_t>(NPCThoughtSystem::RAY_MAX));
}

TEST_F(ThoughtFixture, LosingTheSourceStopsTheThinking) {
    CreateFloor();
    MakeSystem({Opponent({0, 0, 0}, {})});
    system->SetUp();
    Step();
    EXPECT_EQ(crew->takes, 1);
    // From here on the test asks only the system, since crew points to a destroyed component.
    hd::Destroy(crew);
    Step(2);
    EXPECT_FALSE(system->isThinking());
}

// A cluttered course with gaps, walls, zombies and gimmicks, three opponents with random weights:
// every pool gives the bits of the calling thread alone, step after step.
TEST_F(ThoughtFixture, SerialAndParallelRunsGiveIdenticalThoughts) {
    // The fixed seed repeats the same course and rounds; adding or removing a draw shifts all the
    // later ones.
    hd::RandomStream rng(42);
    CreateBox("Floor", {0, -0.5f, 20}, {20, 1, 40}, kMap);
    CreateBox("Floor", {0, -0.5f, 70}, {20, 1, 40}, kMap);  // a gap from z = 40 to 50
    for (int i = 0; i < 30; ++i)
        CreateBox("Wall", {rng.Range(-9.0f, 9.0f), 1, rng.Range(0.0f, 90.0f)},
                  {rng.Range(0.5f, 4.0f), 2, 0.5f}, i % 3 ? kMap : kWall);
    for (int i = 0; i < 60; ++i)
        CreateBox("Zombie", {rng.Range(-9.0f, 9.0f), 0.9f, rng.Range(0.0f, 90.0f)}, {0.6f, 1.8f, 0.6f},
                  kZombie);

    auto weights = [&] {
        return NpcCollectionData{rng.Range(-1.0f, 2.0f),   rng.Range(-1.0f, 2.0f),  rng.Range(-1.0f, 2.0f),
                                 rng.Range(-1.0f, 2.0f),   rng.Range(-1.0f, 2.0f),  rng.Range(-300.0f, 0.0f),
                                 rng.Range(-50.0f, 50.0f), rng.Range(-50.0f, 50.0f)};
    };
    // Three opponents here set the snapshot's size, so every round must also supply three; their
    // poses and weights are replaced round by round.
    MakeSystem({Opponent({}, weights()), Opponent({}, weights()), Opponent({}, weights())});
    crew->player = Vector3{0, 0, 30};
    crew->goal = {0, 0, 95};

    constexpr int kRounds = 40;
    struct Round {
        std::vector<NPCThoughtOpponent> opponents;
        std::vector<NPCThoughtGimmick> gimmicks;
    };
    // All rounds are drawn before the first run, so each pool gets the same input and no run
    // advances the generator.
    std::vector<Round> rounds;
    for (int r = 0; r < kRounds; ++r) {
        Round round;
        for (int k = 0; k < 3; ++k) {
            const float a = rng.Range(-1.2f, 1.2f);
            NPCThoughtOpponent o = Opponent({rng.Range(-8.0f, 8.0f), 0, rng.Range(0.0f, 88.0f)}, weights(),
                                            {std::sin(a), 0, std::cos(a)});
            o.state = rng.Range(0, 8) == 0 ? eCharacterState::JumpOff : eCharacterState::Moving;
            o.nearest_zombie_direction =
                rng.Range(0, 2) ? Vector3{rng.Range(-1.0f, 1.0f), 0, 1}.normalized() : Vector3{};
            round.opponents.push_back(o);
        }
        for (int g = rng.Range(0, 12); g > 0; --g)
            round.gimmicks.push_back(
                {{rng.Range(-8.0f, 8.0f), 0.5f, rng.Range(0.0f, 90.0f)}, rng.Range(0, 4) != 0});
        rounds.push_back(round);
    }

    auto run = [&](hd::JobSystem& pool) {
        std::vector<NPCThought> thoughts;
        std::vector<float> scores;
        hd::JobSystem::AwakeScope awake(pool);
        for (const Round& round : rounds) {
            crew->opponents = round.opponents;
            crew->gimmicks = round.gimmicks;
            Decide(pool);
            thoughts.insert(thoughts.end(), crew->taken.begin(), crew->taken.end());
            scores.insert(scores.end(), system->scores().begin(), system->scores().end());
        }
        return std::pair{thoughts, scores};
    };
    hd::JobSystem alone(0);
    const auto [want_thoughts, want_scores] = run(alone);
    int turning = 0, seeking = 0;
    for (size_t i = 0; i < want_thoughts.size(); ++i) {
        const NPCThought& t = want_thoughts[i];
        // Three thoughts per round: i = 7 is round 2, opponent 1. Above 0 leaves out both straight
        // ahead (0) and no matching candidate (-1).
        turning += CandidateOf(t.wanted_direction, rounds[i / 3].opponents[i % 3].forward) > 0;
        seeking += t.nearest_gimmick_direction != Vector3::zero();
    }
    ASSERT_GT(turning, kRounds / 2);  // the rounds exercise the choice, not only ties at 0
    ASSERT_GT(seeking, kRounds / 4);

    for (int workers : {1, 3, 7}) {
        hd::JobSystem pool(workers);
        const auto [thoughts, scores] = run(pool);
        // Must stop on a mismatch, as the loop indexes both lists with i.
        ASSERT_EQ(thoughts.size(), want_thoughts.size());
        for (size_t i = 0; i < thoughts.size(); ++i) {
            EXPECT_TRUE(SameBits(thoughts[i].wanted_direction, want_thoughts[i].wanted_direction))
                << workers << " " << i;
            EXPECT_TRUE(
                SameBits(thoughts[i].nearest_gimmick_direction, want_thoughts[i].nearest_gimmick_direction))
                << workers << " " << i;
        }
        // Also covers the candidates that lost, where a changed score need not alter the chosen
        // direction.
        EXPECT_EQ(std::memcmp(scores.data(), want_scores.data(), scores.size() * sizeof(float)), 0)
            << workers;
    }
}
