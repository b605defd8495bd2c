/*
 * Feeds pointer, finger and key events into Input and checks what it reports after each frame.
 * Most tests fill a ScriptedInput, whose steps are numbered by frame from 0, so the first Frame()
 * call plays step 0; one test queues events directly. Presses and releases are reported for a
 * single frame, so the tests must look after the right Frame() call.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/input/ScriptedInput.h"

using namespace hd;

namespace {

class InputTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        script = std::make_shared<ScriptedInput>();
        Input::AddSource(script);
    }
    std::shared_ptr<ScriptedInput> script;
};

struct PointerFrame {
    bool down, held, up;
    int touches;
    eTouchPhase phase;  // of the only touch, when there is one
    Vector2 position;
};

void ExpectFrame(const PointerFrame& want, int frame) {
    SCOPED_TRACE(::testing::Message() << "frame " << frame);
    EXPECT_EQ(Input::GetMouseButtonDown(0), want.down);
    EXPECT_EQ(Input::GetMouseButton(0), want.held);
    EXPECT_EQ(Input::GetMouseButtonUp(0), want.up);
    // Stops here on a wrong count, since GetTouch(0) below needs a touch to exist.
    ASSERT_EQ(Input::touchCount(), want.touches);
    if (want.touches == 1) {
        EXPECT_EQ(Input::GetTouch(0).phase, want.phase);
    }
    // The position outlasts the touch: after a release it stays where the pointer was last.
    EXPECT_EQ(Vector2(Input::mousePosition()), want.position);
}

TEST_F(InputTest, DragGoesThroughEveryPhase) {
    // From frame 1 to 4 there are three moves of (20, -20): (100, 100), (120, 80), (140, 60),
    // (160, 40). The last position arrives together with the release.
    script->Drag(1, 4, {100, 100}, {160, 40});
    using P = eTouchPhase;
    const PointerFrame frames[] = {
        {false, false, false, 0, P::Began, {0, 0}},   {true, true, false, 1, P::Began, {100, 100}},
        {false, true, false, 1, P::Moved, {120, 80}}, {false, true, false, 1, P::Moved, {140, 60}},
        {false, false, true, 1, P::Ended, {160, 40}}, {false, false, false, 0, P::Began, {160, 40}},
    };
    for (int f = 0; f < 6; ++f) {
        Frame();
        ExpectFrame(frames[f], f);
    }
}

TEST_F(InputTest, HeldStillIsStationaryWithNoDelta) {
    script->Press(0, {10, 10}).Move(2, {15, 10}).Release(5, {15, 10});
    using P = eTouchPhase;
    const P phases[] = {P::Began, P::Stationary, P::Moved, P::Stationary, P::Stationary, P::Ended};
    for (int f = 0; f < 6; ++f) {
        Frame();
        ASSERT_EQ(Input::touchCount(), 1) << f;
        EXPECT_EQ(Input::GetTouch(0).phase, phases[f]) << f;
        // Only frame 2 moves, from x = 10 to 15; the release in frame 5 happens on the spot and
        // adds no delta.
        EXPECT_EQ(Input::GetTouch(0).deltaPosition, f == 2 ? Vector2(5, 0) : Vector2(0, 0)) << f;
    }
}

TEST_F(InputTest, TapInsideOneFrameIsSeenOverTwo) {
    Frame();
    // Both events wait for the same frame. The release is held back for the next one, otherwise
    // code that polls once per frame could miss the tap.
    Input::Enqueue({InputEvent::eType::PointerDown, 0, {5, 5}});
    Input::Enqueue({InputEvent::eType::PointerUp, 0, {5, 5}});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, FingersCountAndTheMultiTouchSwitchKeepsOne) {
    script->FingerDown(0, 9001, {50, 50}).FingerDown(1, 9002, {300, 50}).FingerUp(3, 9001, {50, 50});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger is the primary pointer";
    EXPECT_EQ(Vector2(Input::mousePosition()), Vector2(50, 50));
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The source's ids 9001 and 9002 come out as the small ids 0 and 1.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, eTouchPhase::Began);
    Input::setMultiTouchEnabled(false);
    // The switch acts at once, without a frame in between, and the first finger is the one kept.
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 50));
    Input::setMultiTouchEnabled(true);
    // Plays steps 2 and 3; the finger lifts in step 3 and still counts as a touch in that frame,
    // leaving one frame later.
    Frame(2);
    EXPECT_TRUE(Input::GetMouseButtonUp(0)) << "the primary finger lifted";
    ASSERT_EQ(Input::touchCount(), 2);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1) << "ids stay while a finger is down";
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a later finger does not take over a held pointer";
    EXPECT_TRUE(Input::anyKey());
}

TEST_F(InputTest, KeysAndTheBackKey) {
    // Escape is pressed for frame 1 alone. Space goes down in frame 3 and again in frame 4 without
    // a release, which counts as held, not as a new press.
    script->KeyPress(1, eKeyCode::Escape).KeyDown(3, eKeyCode::Space).KeyDown(4, eKeyCode::Space);
    struct Want {
        bool back, any_key, any_down, space_down;
    } frames[] = {{false, false, false, false},
                  {true, true, true, false},
                  {false, false, false, false},
                  {false, true, true, true},
                  {false, true, false, false}};
    for (int f = 0; f < 5; ++f) {
        Frame();
        SCOPED_TRACE(f);
        EXPECT_EQ(Input::backKeyDown(), frames[f].back);
        EXPECT_EQ(Input::anyKey(), frames[f].any_key);
        EXPECT_EQ(Input::anyKeyDown(), frames[f].any_down);
        EXPECT_EQ(Input::GetKeyDown(eKeyCode::Space), frames[f].space_down) << "a repeat is no new press";
    }
}

}  // namespace
