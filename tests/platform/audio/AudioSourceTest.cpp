/*
 * Drives audio sources through a simulated scene and compares the reported play position with the
 * position the frame clock implies. A shared helper puts a source with a generated tone on a new
 * object; the tests then change its state, advance frames and read back time and the playing flag.
 * Because positions move in whole frames, most comparisons allow about one frame of slack.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "ToneClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"

namespace {

// Playback on the null device follows the virtual frame clock (1/30 s a frame).
class AudioSourceTest : public SceneFixture {
protected:
    hd::AudioSource* MakeSource(float clip_seconds, bool loop = false) {
        auto* source = hd::GameObject::Create("speaker")->AddComponent<hd::AudioSource>();
        source->setClip(ToneClip("tone", clip_seconds));
        source->setLoop(loop);
        return source;
    }
};

// Position should equal elapsed time multiplied by pitch: 0.5 s at pitch 2 gives 1.0 s, and 1.0 s
// at pitch 0.5 gives 0.5 s. The 3 s clip is long enough that no case reaches its end.
TEST_F(AudioSourceTest, PlaybackTimeFollowsTheClockWithPitch) {
    struct Case {
        float pitch;
        double after;
        float expected;
    } cases[] = {{1.0f, 0.5, 0.5f}, {2.0f, 0.5, 1.0f}, {0.5f, 1.0, 0.5f}};
    for (const Case& c : cases) {
        hd::AudioSource* source = MakeSource(3.0f);
        source->setPitch(c.pitch);
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FLOAT_EQ(source->time(), 0.0f);
        Simulate(c.after);
        // The frame that starts a play counts from its own beginning, one frame later at most.
        EXPECT_NEAR(source->time(), c.expected, c.pitch / 30.0f + 1e-3f) << c.pitch;
        EXPECT_TRUE(source->isPlaying());
        source->Stop();
    }
}

TEST_F(AudioSourceTest, OneShotEndsAndLoopKeepsPlaying) {
    hd::AudioSource* once = MakeSource(0.5f);
    hd::AudioSource* looping = MakeSource(0.5f, true);
    once->Play();
    looping->Play();
    // At 0.4 s both 0.5 s clips are still sounding. The next 0.3 s brings the total to 0.7 s, so
    // the one-shot has ended and reads 0 again, while the loop has wrapped to roughly 0.2 s.
    Simulate(0.4);
    EXPECT_TRUE(once->isPlaying());
    Simulate(0.3);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FLOAT_EQ(once->time(), 0.0f);
    EXPECT_TRUE(looping->isPlaying());
    EXPECT_LT(looping->time(), 0.5f);
}

TEST_F(AudioSourceTest, DelayPauseAndStop) {
    hd::AudioSource* source = MakeSource(3.0f);
    source->PlayDelayed(0.5f);
    // A delayed source counts as playing during its delay, although its time stays at 0 until the
    // sound starts.
    EXPECT_TRUE(source->isPlaying());
    Simulate(0.4);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Simulate(0.6);  // 1.0 s in: 0.5 s of sound
    EXPECT_NEAR(source->time(), 0.5f, 0.04f);

    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    const float paused_at = source->time();
    // Frames keep running during the pause, so this shows that the position is frozen and that
    // UnPause resumes from it without adding the 0.5 s spent paused.
    Simulate(0.5);
    EXPECT_NEAR(source->time(), paused_at, 1e-5f);
    source->UnPause();
    Simulate(0.5);
    EXPECT_NEAR(source->time(), paused_at + 0.5f, 0.04f);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0.0f);
    Frame(3);
    EXPECT_FLOAT_EQ(source->time(), 0.0f);  // a late report of the old play changes nothing
}

TEST_F(AudioSourceTest, SetTimeMovesThePlayAndTheNextStart) {
    hd::AudioSource* source = MakeSource(3.0f);
    // Set before Play, the time is where the next play starts: 1.0 s plus 0.5 s simulated gives
    // 1.5 s. Set during a play, it moves that play, so one frame after 0.25 s reads about 0.283 s.
    source->setTime(1.0f);
    source->Play();
    Simulate(0.5);
    EXPECT_NEAR(source->time(), 1.5f, 0.04f);
    source->setTime(0.25f);
    Frame();
    EXPECT_NEAR(source->time(), 0.25f + 1.0f / 30, 0.01f);
    source->setTime(99.0f);  // past the end: clamped, so the one-shot ends
    Frame(2);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DestroyedSourceGivesItsVoiceBack) {
    hd::GameObject* go = hd::GameObject::Create("speaker");
    auto* source = go->AddComponent<hd::AudioSource>();
    source->setClip(ToneClip("tone", 1.0f));
    source->Play();
    // The object goes away while its source is still playing. The frames that follow let the
    // teardown finish before a second source must start and advance at the normal rate.
    hd::Destroy(go);
    Frame(2);
    hd::AudioSource* next = MakeSource(1.0f);
    next->Play();
    Simulate(0.5);
    EXPECT_NEAR(next->time(), 0.5f, 0.04f);
}

}  // namespace
