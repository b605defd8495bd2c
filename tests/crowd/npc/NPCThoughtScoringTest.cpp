/*
 * Checks which heading an opponent's thought system picks and what score that heading gets. The
 * tests build a small physics scene, describe the opponents, goal, player and gimmicks through the
 * crew, run one decision and read the result back from the crew and the system's score list.
 * Candidates lie 10° apart, counted from the opponent's forward, so with the opponent facing +z
 * index 9 is +x, 18 is back and 27 is -x. Each candidate has a straight probe for obstacles and a
 * probe leaning down for ground. Two parameterized suites cover the score terms and the gimmick
 * search; the single tests cover probe geometry, division by distance and the gimmick capacity.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ThoughtFixture.h"
#include "level/settings/GameConstant.h"

using hd::Vector3;

namespace {

// EdgeAhead ends the floor just in front of the opponent, and None leaves the scene without a
// floor, so no ground probe finds one.
enum class eGround { Floor, EdgeAhead, None };

struct Box {
    Vector3 position, size;
    int layer;
    bool trigger = false;
};

// A box lying on the floor just ahead (the ground probes of candidates 0-4 and 32-35 meet it),
// and a thin post 3 ahead (only the straight probe of candidate 0 meets it).
Box LyingAhead(int layer) {
    // It spans z 0.1 to 1.1 and y 0 to 0.1, so it rests on the floor. The probes that meet its top
    // or front get this layer as their hit instead of the floor's.
    return {{0, 0.05f, 0.6f}, {0.3f, 0.1f, 1.0f}, layer};
}
Box PostAhead(int layer) {
    return {{0, 1, 3}, {0.2f, 2, 0.2f}, layer};
}
// A pickup's trigger volume on the course from just ahead (the ground probes pass through it).
Box PickupAhead() {
    return {{0, 0.5f, 0.55f}, {1, 1, 1}, kGimmick, true};
}

// The defaults describe a neutral scene: a full floor, the goal far ahead, no player, no gimmicks
// and no obstacle. A row names only what it changes, and designated initializers have to follow
// the order of the fields here.
struct TermCase {
    const char* name;
    NpcCollectionData weights;
    int expected;          // candidate index; -1 for world forward
    float expected_score;  // of the chosen candidate
    eGround ground = eGround::Floor;
    Vector3 goal{0, 0, 100};
    std::optional<Vector3> player;
    Vector3 zombie_direction;
    std::vector<NPCThoughtGimmick> gimmicks;
    std::optional<Box> obstacle;
    eCharacterState state = eCharacterState::Moving;
    Vector3 forward = Vector3::forward();
};

// GoogleTest finds this overload through the type's namespace and prints the case name on failure
// instead of the raw bytes of the struct.
void PrintTo(const TermCase& c, std::ostream* os) {
    *os << c.name;
}

class ScoringTermTest : public ThoughtFixture, public ::testing::WithParamInterface<TermCase> {};

}  // namespace

// Each row isolates one term of the score; the opponent stands at the origin facing +z in its own
// runner body (the probes start inside it and pass through).
TEST_P(ScoringTermTest, ChoosesTheCandidateTheTermFavours) {
    const TermCase& c = GetParam();
    if (c.ground == eGround::Floor) CreateFloor();
    // The box is centred at z -49.9 and is 100 long, so the floor ends at z 0.1 with its top at y
    // 0.
    if (c.ground == eGround::EdgeAhead) CreateBox("Floor", {0, -0.5f, 0.1f - 50.0f}, {100, 1, 100}, kMap);
    CreateCapsule("Opponent", {0, 1, 0}, kRunner);
    // A trigger volume and a solid box are created by different calls because the ground probes
    // are expected to pass through the first and stop at the second.
    if (c.obstacle && c.obstacle->trigger)
        CreateTrigger("Pickup", c.obstacle->position, c.obstacle->size, c.obstacle->layer);
    else if (c.obstacle)
        CreateBox("Obstacle", c.obstacle->position, c.obstacle->size, c.obstacle->layer);

    NPCThoughtOpponent o = Opponent({0, 0, 0}, c.weights, c.forward);
    o.state = c.state;
    o.nearest_zombie_direction = c.zombie_direction;
    MakeSystem({o});
    // The crew is filled after MakeSystem and before Decide, which reads it for the decision.
    crew->goal = c.goal;
    crew->player = c.player;
    crew->gimmicks = c.gimmicks;
    Decide();

    const Vector3 wanted = crew->taken.at(0).wanted_direction;
    // World forward is the fallback when no candidate scores above zero. It is not a candidate
    // itself, so there is no index or score to compare, and the whole score list is checked
    // instead.
    if (c.expected < 0) {
        EXPECT_EQ(wanted, Vector3::forward());
        for (float s : system->scores()) EXPECT_LE(s, 0.0f);
        return;
    }
    // The index is counted from the opponent's own forward, not from world +z, so the case's
    // forward has to be passed along.
    EXPECT_EQ(CandidateOf(wanted, c.forward), c.expected);
    EXPECT_NEAR(ScoreOf(c.expected), c.expected_score, 1e-3f);
}

// With ground below and nothing ahead a candidate scores 200, less each direction weight times its
// angle in degrees to that direction. In PlayerLevelAlongTheCoursePulls candidate 27 gets 200 - 1
// * 180 - 2 * 0 = 20, while candidate 9 gets 200 - 0 - 2 * 180 = -160. A negative weight turns the
// angle into a gain, so fleeing a zombie at +x gives 200 + 180 = 380. Equal scores go to the
// lowest index, which is why the cases where nothing matters expect candidate 0 and those with the
// post ahead expect candidate 1.
INSTANTIATE_TEST_SUITE_P(
    Terms, ScoringTermTest,
    ::testing::Values(
        TermCase{.name = "GoalPulls",
                 .weights = {.goal_direction = 1},
                 .expected = 9,
                 .expected_score = 200,
                 .goal = {40, 0, 0}},
        // 100 - 2 * 0 - 1 * 90 + 100 against 100 - 2 * 90 + 100 at the goal.
        TermCase{.name = "TurningCostsMoreThanTheGoalGives",
                 .weights = {.goal_direction = 1, .turn_direction = 2},
                 .expected = 0,
                 .expected_score = 110,
                 .goal = {40, 0, 0}},
        TermCase{.name = "RunningOnTheGoalBeatsHalfTheTurn",
                 .weights = {.goal_direction = 1, .turn_direction = 0.5f},
                 .expected = 9,
                 .expected_score = 155,
                 .goal = {40, 0, 0}},
        TermCase{.name = "JumpingOffLeavesTheGoalOut",
                 .weights = {.goal_direction = 1, .turn_direction = 0.5f},
                 .expected = 0,
                 .expected_score = 200,
                 .goal = {40, 0, 0},
                 .state = eCharacterState::JumpOff},
        TermCase{.name = "PlayerLevelAlongTheCoursePulls",
                 .weights = {.goal_direction = 1, .player_direction = 2},
                 .expected = 27,
                 .expected_score = 20,
                 .goal = {40, 0, 0},
                 .player = Vector3{-10, 0, 0}},
        TermCase{.name = "PlayerBehindIsIgnored",
                 .weights = {.goal_direction = 1, .player_direction = 2},
                 .expected = 9,
                 .expected_score = 200,
                 .goal = {40, 0, 0},
                 .player = Vector3{-10, 0, -0.5f}},
        TermCase{.name = "NoPlayerIsIgnored",
                 .weights = {.goal_direction = 1, .player_direction = 2},
                 .expected = 9,
                 .expected_score = 200,
                 .goal = {40, 0, 0}},
        TermCase{.name = "NegativeWeightFleesTheNearestZombie",
                 .weights = {.zombie_direction = -1},
                 .expected = 27,
                 .expected_score = 380,
                 .zombie_direction = {1, 0, 0}},
        TermCase{.name = "SeeksTheNearestGimmick",
                 .weights = {.gimmick_direction = 1},
                 .expected = 9,
                 .expected_score = 200,
                 .gimmicks = {{{4, 0, 0}, true}}},
        TermCase{.name = "GimmickBehindDoesNotPullBack",
                 .weights = {.gimmick_direction = 1},
                 .expected = 0,
                 .expected_score = 200,
                 .gimmicks = {{{0, 0, -2}, true}}},
        TermCase{.name = "TakenGimmickIsSkipped",
                 .weights = {.gimmick_direction = 1},
                 .expected = 9,
                 .expected_score = 200,
                 .gimmicks = {{{-3, 0, 0}, false}, {{4, 0, 0}, true}}},
        // Candidates 0-4 and 32-35 probe past the edge (0 each); 5-31 tie at 200 and the lowest wins.
        TermCase{.name = "OffCourseAheadTieGoesToTheLowestIndex",
                 .weights = {.course_out = -100},
                 .expected = 5,
                 .expected_score = 200,
                 .ground = eGround::EdgeAhead},
        // The probe of the candidate running back points down behind, not up into the sky.
        TermCase{.name = "GroundProbeFollowsTheHeadingBackwards",
                 .weights = {.goal_direction = 1, .course_out = -1000},
                 .expected = 18,
                 .expected_score = 200,
                 .goal = {0, 0, -40}},
        TermCase{.name = "ZombieLyingAheadIsNoGround",
                 .weights = {.course_out = -100},
                 .expected = 5,
                 .expected_score = 200,
                 .obstacle = LyingAhead(kZombie)},
        TermCase{.name = "RunnerLyingAheadIsNoGround",
                 .weights = {.course_out = -100},
                 .expected = 5,
                 .expected_score = 200,
                 .obstacle = LyingAhead(kRunner)},
        TermCase{.name = "WallLyingAheadIsGround",
                 .weights = {.course_out = -100},
                 .expected = 0,
                 .expected_score = 200,
                 .obstacle = LyingAhead(kWall)},
        TermCase{.name = "PickupTriggerAheadIsNoGap",
                 .weights = {.course_out = -100},
                 .expected = 0,
                 .expected_score = 200,
                 .obstacle = PickupAhead()},
        TermCase{.name = "CourseObstacleAheadIsAvoided",
                 .weights = {.static_wall = -100},
                 .expected = 1,
                 .expected_score = 200,
                 .obstacle = PostAhead(kMap)},
        TermCase{.name = "ZombieAheadIsAvoided",
                 .weights = {.zombie = -100},
                 .expected = 1,
                 .expected_score = 200,
                 .obstacle = PostAhead(kZombie)},
        TermCase{.name = "WallLayerAheadChangesNothing",
                 .weights = {.static_wall = -100, .zombie = -100},
                 .expected = 0,
                 .expected_score = 200,
                 .obstacle = PostAhead(kWall)},
        TermCase{.name = "RunnerAheadChangesNothing",
                 .weights = {.static_wall = -100, .zombie = -100},
                 .expected = 0,
                 .expected_score = 200,
                 .obstacle = PostAhead(kRunner)},
        // Facing 5° off the course, so world forward is no candidate heading.
        TermCase{.name = "NothingAboveZeroHeadsAlongTheCourse",
                 .weights = {.course_out = -300},
                 .expected = -1,
                 .expected_score = 0,
                 .ground = eGround::None,
                 .forward = {std::sin(5 * hd::Mathf::Deg2Rad), 0, std::cos(5 * hd::Mathf::Deg2Rad)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThoughtFixture, ObstacleTermsDivideByTheDistanceAlongTheProbe) {
    CreateFloor();
    CreateBox("Obstacle", {0, 1, 3}, {0.2f, 2, 0.2f}, kMap);
    // Candidate 0 loses 100 / 2.9, about 34.5, and ends near 165.5. A closer obstacle would cost
    // more.
    MakeSystem({Opponent({0, 0, 0}, {.static_wall = -100})});
    Decide();
    // The post's face is 2.9 ahead of the probes' origin.
    EXPECT_NEAR(ScoreOf(0), 200.0f - 100.0f / 2.9f, 1e-3f);
    EXPECT_FLOAT_EQ(ScoreOf(1), 200.0f);
}

// A plain division by the distance would give 0 / 0, not a number, for the static_wall weight and
// -5 / 0, minus infinity, for the zombie weight. Either would upset the comparison of scores, so
// both layers are tried.
TEST_F(ThoughtFixture, ProbeReportingNoDistanceKeepsTheScoreFinite) {
    NPCThoughtSystem::Situation s;
    s.weights = {.static_wall = 0, .zombie = -5};
    // The ground hit stays without a collider; only the straight probe reports something.
    hd::RaycastHit ground, straight;
    straight.collider = reinterpret_cast<hd::Collider*>(this);  // only tested against null
    straight.distance = 0.0f;
    for (int layer : {kMap, kZombie}) {
        straight.layer = layer;
        const float score = NPCThoughtSystem::ScoreCandidate(s, Vector3::forward(), ground, straight);
        EXPECT_TRUE(std::isfinite(score)) << layer;
    }
}

// Heading and down are at right angles, so a unit vector at 45° to both can only be the one
// halfway between them. The three checks together therefore fix the probe completely, for headings
// pointing backwards too.
TEST_F(ThoughtFixture, EveryGroundProbeLeansFortyFiveDegreesDownAlongItsHeading) {
    for (int i = 0; i < NPCThoughtSystem::RAY_MAX; ++i) {
        const float a = static_cast<float>(10 * i) * hd::Mathf::Deg2Rad;
        const Vector3 heading{std::sin(a), 0, std::cos(a)};
        const Vector3 probe = NPCThoughtSystem::GroundProbeDirection(heading);
        EXPECT_NEAR(probe.magnitude(), 1.0f, 1e-5f) << i;
        EXPECT_NEAR(Vector3::Angle(probe, Vector3::down()), 45.0f, 1e-3f) << i;
        EXPECT_NEAR(Vector3::Angle(probe, heading), 45.0f, 1e-3f) << i;
    }
    // A heading straight up has no level part to lean along, and the probe falls back to straight
    // down.
    EXPECT_EQ(NPCThoughtSystem::GroundProbeDirection(Vector3::up()), Vector3::down());
}

namespace {

// The expected value is a unit direction, or the zero vector when no gimmick qualifies.
struct SearchCase {
    const char* name;
    std::vector<NPCThoughtGimmick> gimmicks;
    Vector3 expected;  // from an opponent at (0, 0, 10)
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class GimmickSearchTest : public ThoughtFixture, public ::testing::WithParamInterface<SearchCase> {};

}  // namespace

// The search range (5) is held against the distance along z only; the nearest in 3D wins, the
// earlier one on a tie.
TEST_P(GimmickSearchTest, FindsTheNearestGimmickInRangeAlongTheCourse) {
    const SearchCase& c = GetParam();
    CreateFloor();
    // The opponent stands at z 10 rather than at the origin, so a search that used a gimmick's own
    // z instead of the distance to it would fail.
    MakeSystem({Opponent({0, 0, 10}, {})});
    crew->gimmicks = c.gimmicks;
    // Decide has to overwrite this value even when nothing is found; otherwise an opponent would
    // keep heading for a gimmick of an earlier step.
    system->snapshot().thought(0).nearest_gimmick_direction = {9, 9, 9};  // last step's, to be replaced
    Decide();
    const Vector3 got = crew->taken.at(0).nearest_gimmick_direction;
    EXPECT_NEAR((got - c.expected).magnitude(), 0.0f, 1e-6f) << got.x << " " << got.y << " " << got.z;
}

// z 14.9 is 4.9 away along the course and counts even from 30 to the side, z 15.1 is 5.1 away and
// does not, and z 5.1 counts although it lies behind. In NearestInSpaceWins the first gimmick is
// level with the opponent but 3 away, while the second is 1 ahead and about 2.24 away, so the
// second wins.
INSTANTIATE_TEST_SUITE_P(
    Search, GimmickSearchTest,
    ::testing::Values(SearchCase{"NoGimmick", {}, {}},
                      SearchCase{"FarToTheSideButWithinRangeAlongZ",
                                 {{{30, 0, 14.9f}, true}},
                                 Vector3{30, 0, 4.9f}.normalized()},
                      SearchCase{"JustBeyondTheRangeAlongZ", {{{0, 0, 15.1f}, true}}, {}},
                      SearchCase{"BehindWithinRange", {{{0, 0, 5.1f}, true}}, {0, 0, -1}},
                      SearchCase{"NearestInSpaceWins",
                                 {{{3, 0, 10}, true}, {{-2, 0, 11}, true}},
                                 Vector3{-2, 0, 1}.normalized()},
                      SearchCase{"TieKeepsTheEarlier", {{{3, 0, 10}, true}, {{-3, 0, 10}, true}}, {1, 0, 0}},
                      SearchCase{"TakenOneIsSkipped", {{{1, 0, 10}, false}, {{4, 0, 10}, true}}, {1, 0, 0}},
                      SearchCase{"OnlyTakenOnes", {{{1, 0, 10}, false}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThoughtFixture, GimmicksBeyondTheCapacityAreDropped) {
    auto settings = std::make_shared<GameSettings>();
    settings->GimmickMax = 2;
    // The settings have to be in place before MakeSystem, as the snapshot's capacity follows
    // GimmickMax.
    GameConstant::SetSettings(settings);
    MakeSystem({Opponent({0, 0, 10}, {})});
    NPCThoughtSnapshot& s = system->snapshot();
    // The snapshot is filled by hand and Think called directly, so that the result of each
    // AddGimmick can be checked. The opponent therefore has to be copied in as well.
    s.opponent(0) = crew->opponents[0];
    EXPECT_EQ(s.gimmickCapacity(), 2);
    EXPECT_TRUE(s.AddGimmick({5, 0, 10}, true));
    EXPECT_TRUE(s.AddGimmick({4, 0, 10}, true));
    // With two places taken the third gimmick is refused with false, and the two stored ones stay
    // usable for the search.
    EXPECT_FALSE(s.AddGimmick({1, 0, 10}, true));
    system->Think();
    EXPECT_EQ(s.thought(0).nearest_gimmick_direction, Vector3(1, 0, 0));
    // The settings are shared by the whole process, so the limit of 2 must not carry over into
    // later tests. The checks above are EXPECTs, which do not leave the test early, so a failed
    // one still reaches this line.
    GameConstant::SetSettings(nullptr);
}
