// The player's runner driven by scripted touches and keys on real physics, and a scripted run
// over a whole course.
#include <gtest/gtest.h>

#include <cmath>

#include "RaceFixture.h"
#include "platform/core/Time.h"
#include "platform/input/KeyCode.h"

namespace {

class PlayerCharacterTest : public RaceFixture {
protected:
    PlayerCharacter* Player(Levels levels = {}) {
        Floor({0.0f, -0.5f, 20.0f}, {60.0f, 1.0f, 60.0f});
        auto* player = CreatePlayer({0.0f, 0.0f, 0.0f}, levels);
        player->IngameStart();
        return player;
    }
    /// A press at the centre, dragged a third of the width right two frames later and held for
    /// `frames` frames; the frames up to the drag are run.
    void DragRight(int frames) {
        const int64_t t = Now() + 1;
        const hd::Vector2 right{kCentre.x + 0.3f * kScreenWidth, kCentre.y};
        Script().Press(t, kCentre).Move(t + 2, right).Release(t + frames, right);
        Frame(4);
    }
};

TEST_F(PlayerCharacterTest, TheLevelsComeFromTheProgressRecord) {
    auto* player = Player({3, 2, 5});
    player->Setup({0.0f, 0.0f, 0.0f}, hd::Quaternion::identity(), kLayer(Layer::Player1), "me", false);
    EXPECT_EQ(player->speedLevel(), 3);
    EXPECT_EQ(player->powerLevel(), 2);
    EXPECT_EQ(player->techniqueLevel(), 5);
}

TEST_F(PlayerCharacterTest, AHeldTouchRunsStraightOnAndLiftingItStops) {
    auto* player = Player();
    const int64_t t = Now() + 1;
    Script().Press(t, kCentre).Release(t + 30, kCentre);  // one second at 30 frames a second
    Frame(15);
    EXPECT_EQ(player->state(), State::Moving);
    Frame(20);
    EXPECT_EQ(player->state(), State::Wait);
    EXPECT_NEAR(player->GetPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(player->GetPosition().z, 5.0f, 0.4f);
    EXPECT_EQ(player->moveVec(), hd::Vector3::zero());
}

TEST_F(PlayerCharacterTest, ADragOfAThirdOfTheWidthTurnsRightAndTheDKeyToo) {
    auto* player = Player();
    DragRight(60);
    EXPECT_NEAR(player->moveVec().x, 1.0f, 1e-5f);
    EXPECT_NEAR(player->moveVec().z, 0.0f, 1e-5f);
    Frame(55);
    EXPECT_NEAR(player->transform()->forward().x, 1.0f, 0.02f);
    Frame(10);

    // Keys: D held gives right, W and D the diagonal, S back, as drags would.
    const struct {
        std::vector<hd::eKeyCode> keys;
        hd::Vector3 wanted;
    } cases[] = {{{hd::eKeyCode::D}, {1.0f, 0.0f, 0.0f}},
                 {{hd::eKeyCode::W, hd::eKeyCode::D}, hd::Vector3{1.0f, 0.0f, 1.0f}.normalized()},
                 {{hd::eKeyCode::S}, {0.0f, 0.0f, -1.0f}},
                 {{hd::eKeyCode::W}, {0.0f, 0.0f, 1.0f}}};
    for (const auto& c : cases) {
        const int64_t k = Now() + 1;
        for (hd::eKeyCode key : c.keys) Script().KeyDown(k, key).KeyUp(k + 5, key);
        Frame(3);
        EXPECT_EQ(player->state(), State::Moving);
        EXPECT_NEAR(hd::Vector3::Distance(player->moveVec(), c.wanted), 0.0f, 1e-4f) << c.keys.size();
        Frame(5);
        EXPECT_EQ(player->state(), State::Wait);
    }
}

// At 30 frames and 50 physics steps a second a frame's press falls into one or two steps; it is
// one shake-off action either way.
TEST_F(PlayerCharacterTest, EachTapWhileZombiesClingIsOneShakeOffAction) {
    auto* player = Player();
    const float per_tap = player->characterPower() * hd::Time::fixedDeltaTime();
    // The crowd reports two clinging zombies every step (holding on: strong cling).
    class Cling final : public hd::Component {
    public:
        Character* runner = nullptr;
        void FixedUpdate() override { runner->SetJobParameter(2, 0.1f, 1000.0f, hd::Vector3::zero()); }
    };
    player->gameObject()->AddComponent<Cling>()->runner = player;
    const int64_t t = Now() + 1;
    constexpr int kTaps = 6;
    for (int i = 0; i < kTaps; ++i) Script().Tap(t + 4 * i, kCentre);  // 0.13 s apart
    Frame(4 * kTaps);
    EXPECT_NEAR(player->breakClingPower(), kTaps * per_tap, 1e-5f);
    // Space is a tap too.
    Script().KeyPress(Now() + 1, hd::eKeyCode::Space);
    Frame(3);
    EXPECT_NEAR(player->breakClingPower(), (kTaps + 1) * per_tap, 1e-5f);
}

TEST_F(PlayerCharacterTest, AKnockDownForgetsTheTouchAndItsDirection) {
    auto* player = Player();
    DragRight(200);
    ASSERT_NEAR(player->moveVec().x, 1.0f, 1e-5f);
    player->Tumble();
    EXPECT_EQ(player->moveVec(), hd::Vector3::zero());
    EXPECT_FALSE(player->input().tracker().isTracking());
    EXPECT_EQ(player->state(), State::Tumble);
    // Up again, the finger still down counts from where it is: straight on.
    ASSERT_TRUE(SimulateUntil(5.0, [&] { return player->state() == State::Moving; }));
    Frame(3);
    const hd::Vector3 f = player->transform()->forward();
    EXPECT_NEAR(hd::Vector3::Distance(player->moveVec(), hd::Vector3{f.x, 0.0f, f.z}.normalized()), 0.0f,
                0.05f);
}

// The whole course with a finger held down: a runway, a wall to climb, a low wall to slide under
// and a ledge to hop off, to the goal. Its time is what the speeds give for each part.
TEST_F(PlayerCharacterTest, AScriptedPlayerRunsTheCourseToTheGoalInTheTimeItsSpeedsGive) {
    const float wall_height = 3.0f;
    Floor({0.0f, -0.5f, 5.0f}, {8.0f, 1.0f, 30.0f});                        // z -10 .. 20, top 0
    Wall({0.0f, wall_height * 0.5f, 14.0f}, {8.0f, wall_height, 2.0f});     // z 13 .. 15
    Floor({0.0f, wall_height - 0.5f, 24.0f}, {8.0f, 1.0f, 18.0f});          // the upper deck, z 15 .. 33
    LowWall({0.0f, wall_height + 0.75f, 24.0f}, {8.0f, 1.0f, 1.0f}, 2.0f);  // at chest height
    Floor({0.0f, -0.5f, 48.0f}, {8.0f, 1.0f, 30.0f});                       // below the ledge, z 33 .. 63
    Goal({0.0f, 1.0f, 45.0f}, {8.0f, 2.0f, 1.0f});
    auto* player = CreatePlayer({0.0f, 0.0f, 0.0f});
    player->IngameStart();
    Script().Press(Now() + 1, kCentre);

    bool climbed = false, slid = false, hopped = false;
    const double start = engine().clock();
    ASSERT_TRUE(SimulateUntil(30.0, [&] {
        climbed |= player->state() == State::Climb;
        slid |= player->state() == State::Through;
        hopped |= player->state() == State::JumpOff && player->GetPosition().z > 30.0f;
        return player->isGoal();
    }));
    const double took = engine().clock() - start;
    EXPECT_TRUE(climbed);
    EXPECT_TRUE(slid);
    EXPECT_TRUE(hopped);

    // Running covers the course's length but for what the slide and the climb take, each at
    // its own speed; the slide lasts its motion (0.9 s) and the hop flies 3 forward, 3 up.
    const float run = player->moveSpeed(), climb = player->climbSpeed(), slide = player->slideSpeed();
    const float slide_time = 0.9f, slide_length = slide * slide_time;
    const float g = 9.81f, jump = player->jumpSpeed();
    const float hop_time = (jump + std::sqrt(jump * jump + 2.0f * g * wall_height)) / g;
    const float hop_length = jump * hop_time;
    const float course = 44.5f - kRunnerRadius;  // to the goal's near face
    const double expected =
        (course - slide_length - hop_length) / run + wall_height / climb + slide_time + hop_time;
    EXPECT_NEAR(took, expected, expected * 0.1)
        << "took " << took << " s, the speeds give " << expected << " s";
}

}  // namespace
