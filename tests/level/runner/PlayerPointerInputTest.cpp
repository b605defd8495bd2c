// The player's input for the runner: the drag rule with its dead zone and forward bias, the
// touch's phases, the keys steering as a drag would, and presses handed to physics steps exactly
// once however frames and steps interleave.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SceneFixture.h"
#include "level/runner/PlayerPointerInput.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"

using hd::eTouchPhase;
using hd::Vector2;
using hd::Vector3;

namespace {

// A portrait screen. The drags below are written as parts of its width and height, so 0.3 * kW is
// 162 pixels.
constexpr float kW = 540.0f, kH = 960.0f;
constexpr float kCorrection = 4.0f;  // the settings' default
const Vector2 kScreen{kW, kH};
// Already of unit length (0.36 + 0.64 = 1) and along neither axis, so a kept forward cannot be
// mistaken for the result of a drag or a key.
const Vector3 kForward = Vector3{0.6f, 0.0f, 0.8f};
// The centre of the screen, leaving room for a drag in each direction.
const Vector3 kStart{270.0f, 480.0f, 0.0f};

// The ASSERT returns from this helper before an empty optional is read; the calling test goes on.
// An empty direction means "leave the runner's as it is", which differs from a zero one, meaning
// "clear it".
void ExpectDirection(const std::optional<Vector3>& got, Vector3 want, const char* what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got->y, 0.0f, 1e-5f) << what;
    EXPECT_NEAR(got->z, want.z, 1e-5f) << what;
}

Vector3 Normalised(float x, float z) {
    return Vector3{x, 0.0f, z}.normalized();
}

TEST(PlayerTouchTrackerTest, ADragFromWhereTheTouchBeganGivesTheWantedDirection) {
    // Drags are in pixels with y upwards. In the first case the forward part of 0.15 equals 1 /
    // kCorrection - 0.1 = 0.25 - 0.1; for 0.3 that difference is below zero, in line with the
    // second case's pure right. The dead zone cases stay under 0.02 of the width or height, and
    // each axis is dropped on its own.
    const struct {
        const char* name;
        Vector2 drag;
        Vector3 want;
    } cases[] = {
        {"a tenth of the width right is bent forward", {0.1f * kW, 0}, Normalised(0.1f, 0.15f)},
        {"three tenths right turns straight right", {0.3f * kW, 0}, {1, 0, 0}},
        {"a fifth of the height down turns straight back", {0, -0.2f * kH}, {0, 0, -1}},
        {"inside the dead zone keeps the forward", {0.019f * kW, -0.019f * kH}, kForward},
        {"a small upward part is dropped before the bias", {-0.3f * kW, 0.01f * kH}, {-1, 0, 0}},
        {"a small sideways part is dropped", {0.01f * kW, 0.1f * kH}, {0, 0, 1}},
        {"a downward drag gets no bias", {0.1f * kW, -0.1f * kH}, Normalised(0.1f * kW, -0.1f * kH)},
    };
    for (const auto& c : cases) {
        // A new tracker for each case, so no start point or phase is carried over from the one
        // before.
        PlayerTouchTracker tracker(kCorrection);
        RunnerSteer began = tracker.Poll(eTouchPhase::Began, kStart, kScreen, kForward);
        EXPECT_TRUE(began.move) << c.name;
        // The press alone already runs the runner along its present forward, before there is a
        // drag to measure.
        ExpectDirection(began.wanted_direction, kForward, c.name);
        RunnerSteer moved =
            tracker.Poll(eTouchPhase::Moved, kStart + Vector3{c.drag.x, c.drag.y, 0}, kScreen, kForward);
        EXPECT_TRUE(moved.move) << c.name;
        ExpectDirection(moved.wanted_direction, c.want, c.name);
    }
}

TEST(PlayerTouchTrackerTest, EndingStopsAndClearsWhileACancelOnlyStopsForThatPoll) {
    PlayerTouchTracker tracker(kCorrection);
    tracker.Poll(eTouchPhase::Began, kStart, kScreen, kForward);
    RunnerSteer resting = tracker.Poll(eTouchPhase::Stationary, kStart, kScreen, kForward);
    EXPECT_TRUE(resting.move) << "a resting finger runs straight on";
    ExpectDirection(resting.wanted_direction, kForward, "resting");

    RunnerSteer cancelled = tracker.Poll(eTouchPhase::Canceled, kStart, kScreen, kForward);
    EXPECT_FALSE(cancelled.move);
    // Empty, not zero: a cancel leaves the runner's direction alone and the touch tracked, while
    // an end hands out a zero direction and forgets the touch.
    EXPECT_FALSE(cancelled.wanted_direction.has_value());
    EXPECT_TRUE(tracker.isTracking());

    RunnerSteer ended = tracker.Poll(eTouchPhase::Ended, kStart, kScreen, kForward);
    EXPECT_FALSE(ended.move);
    ExpectDirection(ended.wanted_direction, Vector3::zero(), "ended");
    EXPECT_FALSE(tracker.isTracking());
    EXPECT_EQ(tracker.prevTouchPhase(), eTouchPhase::Ended);

    // A held pointer seen without its press (after a knock-down) starts tracking where it is.
    const Vector3 there = kStart + Vector3{100, 100, 0};
    // The drag is measured from this new point and is therefore zero. Counted from kStart it would
    // be 100 pixels right, about 0.19 of the width and far outside the dead zone.
    RunnerSteer again = tracker.Poll(eTouchPhase::Moved, there, kScreen, kForward);
    EXPECT_TRUE(again.move);
    ExpectDirection(again.wanted_direction, kForward, "tracked afresh");
    EXPECT_EQ(tracker.touchStart(), there);
}

// Builds a frame by hand with no keys set, so these tests need neither the platform's input nor a
// running scene.
PlayerInputFrame Pointer(eTouchPhase phase, Vector3 at = kStart) {
    PlayerInputFrame f;
    f.phase = phase;
    f.pointer = at;
    f.screen = kScreen;
    return f;
}

TEST(PlayerPointerInputTest, FramesBetweenStepsAreFoldedInOrder) {
    PlayerPointerInput input(kCorrection);
    // Pressed and dragged right in two frames before one step: the drag counts from the press.
    input.PollFrame(Pointer(eTouchPhase::Began));
    // Had only the last frame been looked at, this would be a touch seen first at its dragged
    // place, and the answer would be kForward.
    input.PollFrame(Pointer(eTouchPhase::Moved, kStart + Vector3{0.3f * kW, 0, 0}));
    PlayerStep s = input.Step(kForward);
    EXPECT_TRUE(s.move);
    ExpectDirection(s.wanted_direction, {1, 0, 0}, "drag of two frames");
    EXPECT_EQ(s.detach_taps, 1);

    // A second step in the same frame: still held there, no new press.
    s = input.Step(kForward);
    EXPECT_TRUE(s.move);
    ExpectDirection(s.wanted_direction, {1, 0, 0}, "second step of the frame");
    // The press was handed out with the first step; the held state stays but the tap count starts
    // again from zero.
    EXPECT_EQ(s.detach_taps, 0);

    // Lifted and tapped twice between two steps: two presses, standing, cleared.
    input.PollFrame(Pointer(eTouchPhase::Ended));
    for (int i = 0; i < 2; ++i) {
        input.PollFrame(Pointer(eTouchPhase::Began));
        input.PollFrame(Pointer(eTouchPhase::Ended));
    }
    // An idle frame after the last lift must not wipe out the clearing that no step has fetched
    // yet.
    input.PollFrame(Pointer(eTouchPhase::Canceled));
    s = input.Step(kForward);
    EXPECT_FALSE(s.move);
    ExpectDirection(s.wanted_direction, Vector3::zero(), "lifted");
    // Only the two new taps: the first press was taken by an earlier step.
    EXPECT_EQ(s.detach_taps, 2);
    EXPECT_FALSE(input.tracker().isTracking());

    // The zero direction is handed out once as well; from then on there is nothing to say about
    // the direction.
    s = input.Step(kForward);
    EXPECT_FALSE(s.move);
    EXPECT_FALSE(s.wanted_direction.has_value()) << "nothing held: the runner's direction stays";
}

// Keys pressed through the platform's input, read as a frame.
class PlayerKeysTest : public ::testing::Test {
protected:
    // The platform's input is shared by all tests in the process, so keys left down by an earlier
    // one would steer here. The screen size is set because a frame read from the platform measures
    // drags against it.
    void SetUp() override {
        hd::Input::Reset();
        hd::Screen::SetSize(static_cast<int>(kW), static_cast<int>(kH));
    }
    // Raised before each BeginFrame, so every frame gets a new number.
    int64_t _frame = 0;
    // Queues the events and then begins one frame, so all of them, and any queued by the caller
    // beforehand, arrive together.
    void Keys(std::initializer_list<hd::eKeyCode> down, std::initializer_list<hd::eKeyCode> up = {}) {
        for (auto k : down) hd::Input::Enqueue({hd::InputEvent::eType::KeyDown, 0, {}, k});
        for (auto k : up) hd::Input::Enqueue({hd::InputEvent::eType::KeyUp, 0, {}, k});
        hd::Input::BeginFrame(++_frame);
    }
};

TEST_F(PlayerKeysTest, DirectionKeysSteerAsADragAndHoldingAnyRuns) {
    using K = hd::eKeyCode;
    // The part of a unit diagonal along each axis, about 0.707.
    const float d = 1.0f / std::sqrt(2.0f);
    const struct {
        const char* name;
        std::initializer_list<K> keys;
        Vector3 want;
    } cases[] = {
        {"W forward", {K::W}, {0, 0, 1}},
        {"up arrow forward", {K::UpArrow}, {0, 0, 1}},
        {"D right", {K::D}, {1, 0, 0}},
        {"left arrow left", {K::LeftArrow}, {-1, 0, 0}},
        {"W and D the diagonal", {K::W, K::D}, {d, 0, d}},
        {"S back", {K::S}, {0, 0, -1}},
        {"S and A back left", {K::S, K::A}, {-d, 0, -d}},
        {"A and D cancel: straight on", {K::A, K::D}, kForward},
    };
    for (const auto& c : cases) {
        // Drops keys and events of the case before; the fresh input object does the same for the
        // folded state.
        hd::Input::Reset();
        PlayerPointerInput input(kCorrection);
        Keys(c.keys);
        input.PollFrame(PlayerInputFrame::Read());
        PlayerStep s = input.Step(kForward);
        EXPECT_TRUE(s.move) << c.name;
        ExpectDirection(s.wanted_direction, c.want, c.name);
        // W and D pressed in one frame are two taps. A and D cancel each other's direction but
        // still count as two taps and still run.
        EXPECT_EQ(s.detach_taps, static_cast<int>(c.keys.size())) << c.name << ": each new press is a tap";

        Keys({}, c.keys);
        input.PollFrame(PlayerInputFrame::Read());
        s = input.Step(kForward);
        EXPECT_FALSE(s.move) << c.name << " released";
        // Letting go of the last direction key clears the direction as lifting a finger does.
        ExpectDirection(s.wanted_direction, Vector3::zero(), c.name);
        EXPECT_EQ(s.detach_taps, 0) << c.name;
    }
}

TEST_F(PlayerKeysTest, AHeldPointerSteersOverTheKeysAndSpaceIsATapOnly) {
    PlayerPointerInput input(kCorrection);
    Keys({hd::eKeyCode::Space});
    input.PollFrame(PlayerInputFrame::Read());
    PlayerStep s = input.Step(kForward);
    EXPECT_FALSE(s.move) << "Space does not run";
    EXPECT_EQ(s.detach_taps, 1);

    // Queued before Keys begins its frame, so the click and the D press fall into the same one.
    hd::Input::Enqueue({hd::InputEvent::eType::PointerDown, 0, {kStart.x, kStart.y}});
    Keys({hd::eKeyCode::D});
    EXPECT_EQ(PlayerPointerInput::GetTouchPhase(), eTouchPhase::Began);
    input.PollFrame(PlayerInputFrame::Read());
    s = input.Step(kForward);
    ExpectDirection(s.wanted_direction, kForward, "the finger's press, not the key");
    // The finger decides the direction, but the key press is still counted as a tap.
    EXPECT_EQ(s.detach_taps, 2) << "the key and the click";

    hd::Input::Enqueue({hd::InputEvent::eType::PointerUp, 0, {kStart.x, kStart.y}});
    // Begun directly, as no key changes here: D stays down from the frame before.
    hd::Input::BeginFrame(++_frame);
    EXPECT_EQ(PlayerPointerInput::GetTouchPhase(), eTouchPhase::Ended);
    input.PollFrame(PlayerInputFrame::Read());
    s = input.Step(kForward);
    // The end of the touch does not stop the runner in this frame, because the held key takes over
    // at once.
    EXPECT_TRUE(s.move) << "the key still held runs on";
    ExpectDirection(s.wanted_direction, {1, 0, 0}, "the key once the finger is up");
}

TEST_F(PlayerKeysTest, TheTouchPhaseFollowsTheOneTouchOnTheScreen) {
    using E = hd::InputEvent::eType;
    // Runs one frame with the given events and returns the phase seen in it.
    auto frame = [&](std::initializer_list<hd::InputEvent> events) {
        for (const auto& e : events) hd::Input::Enqueue(e);
        hd::Input::BeginFrame(++_frame);
        return PlayerPointerInput::GetTouchPhase();
    };
    EXPECT_EQ(frame({}), eTouchPhase::Canceled) << "nothing on the screen";
    EXPECT_EQ(frame({{E::TouchDown, 7, {10, 10}}}), eTouchPhase::Began);
    EXPECT_EQ(frame({}), eTouchPhase::Stationary) << "one touch: its own phase";
    EXPECT_EQ(frame({{E::TouchMove, 7, {30, 10}}}), eTouchPhase::Moved);
    // Neither finger moved in this frame: with two touches a pointer that is merely held reads as
    // Moved.
    EXPECT_EQ(frame({{E::TouchDown, 8, {200, 10}}}), eTouchPhase::Moved) << "two touches: the pointer, held";
    // Ended although finger 8 is still down; the next frame goes on with that one.
    EXPECT_EQ(frame({{E::TouchUp, 7, {30, 10}}}), eTouchPhase::Ended) << "the primary finger lifted";
    EXPECT_EQ(frame({}), eTouchPhase::Stationary) << "the other finger, alone now";
    PlayerInputFrame f = PlayerInputFrame::Read();
    // Not (30, 10), where the lifted finger was last.
    EXPECT_EQ(f.pointer, (Vector3{200, 10, 0})) << "where that finger is";
    EXPECT_EQ(frame({{E::TouchUp, 8, {200, 10}}}), eTouchPhase::Ended);
    EXPECT_EQ(frame({}), eTouchPhase::Canceled);
}

// A runner's stand-in: steps in FixedUpdate, records each frame in Update, as the runner does.
class StepProbe final : public hd::ComponentT<StepProbe> {
public:
    PlayerPointerInput input{kCorrection};
    int taps = 0;
    // One entry for each physics step, so the test can look at every step of the hold.
    std::vector<bool> moves;
    void FixedUpdate() override {
        PlayerStep s = input.Step(kForward);
        // Summed over all steps, so a press that is lost or handed out twice changes the total.
        taps += s.detach_taps;
        moves.push_back(s.move);
    }
    // The scripted events reach the probe only through this poll, once a frame, while the steps
    // come at their own rate.
    void Update() override { input.PollFrame(); }
};

// The parameter is the frame rate. Against 50 physics steps a second, 30 frames make some frames
// hold two steps, and 120 leave many frames with none.
class PlayerInputFrameRateTest : public SceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(PlayerInputFrameRateTest, EachPressCountsOnceAndAHeldFingerRunsEveryStep) {
    hd::Time::setTargetFrameRate(GetParam());
    hd::Screen::SetSize(static_cast<int>(kW), static_cast<int>(kH));
    auto script = std::make_shared<hd::ScriptedInput>();
    // Taps one frame long with one frame between them, a click held, Space and a key press.
    const Vector2 p{kStart.x, kStart.y};
    int pointer_taps = 0;
    // Taps at frames 2, 4, ... 38, which makes 19.
    for (int64_t f = 2; f < 40; f += 2, ++pointer_taps) script->Tap(f, p);
    script->KeyPress(41, hd::eKeyCode::Space).KeyPress(43, hd::eKeyCode::W);
    script->Press(50, p).Release(50 + GetParam(), p);  // held for one second
    hd::Input::AddSource(script);
    StepProbe* probe = hd::GameObject::Create("Runner")->AddComponent<StepProbe>();

    Frame(50);  // up to the frame before the hold
    // 19 taps plus the Space and W presses: 21 at either frame rate.
    EXPECT_EQ(probe->taps, pointer_taps + 2);
    const size_t before_hold = probe->moves.size();
    Frame(GetParam());
    const size_t held_steps = probe->moves.size() - before_hold;
    // One second holds 50 steps; one less is allowed because a step may fall just outside the
    // counted frames.
    EXPECT_GE(held_steps, 49u);
    for (size_t i = before_hold; i < probe->moves.size(); ++i) EXPECT_TRUE(probe->moves[i]) << "step " << i;
    Frame(GetParam());
    EXPECT_FALSE(probe->moves.back()) << "lifted";
    // However long it lasted, the hold adds a single tap.
    EXPECT_EQ(probe->taps, pointer_taps + 3);
}

// Names the two runs 30fps and 120fps in the test output.
INSTANTIATE_TEST_SUITE_P(FramesPerSecond, PlayerInputFrameRateTest, ::testing::Values(30, 120),
                         [](const auto& info) { return std::to_string(info.param) + "fps"; });

}  // namespace
