#pragma once
#include <cstdint>
#include <optional>

#include "level/runner/PlayerTouchTracker.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

/// One frame of the player's input, as the runner reads it.
struct PlayerInputFrame {
    /// The primary pointer's phase (PlayerPointerInput::GetTouchPhase) and its position in pixels
    /// from the lower-left corner.
    hd::eTouchPhase phase = hd::eTouchPhase::Canceled;
    hd::Vector3 pointer;
    /// Screen size in pixels.
    hd::Vector2 screen;
    /// Direction keys held (W A S D and the arrows): x right minus left, y forward minus back.
    hd::Vector2 keys;
    bool direction_key_held = false;
    /// Presses of Space and the direction keys that began in this frame.
    int key_presses = 0;

    /// This frame's, from Input and Screen.
    static PlayerInputFrame Read();
};

/// What the player asks of the runner in one physics step.
struct PlayerStep {
    bool move = false;
    /// The new wanted direction; empty keeps the runner's own.
    std::optional<hd::Vector3> wanted_direction;
    /// New touches, clicks and key presses since the last step: one shake-off action each.
    int detach_taps = 0;
};

/// The player's input for the runner: a finger (or the mouse) held runs and its drag steers;
/// while none is held, the direction keys steer as a drag of half the screen width would and
/// holding any runs. Frames and physics steps differ (30 frames and 50 steps a second, or 120
/// frames), so each frame's presses are recorded and handed to the next step exactly once.
/// Main-thread only.
class PlayerPointerInput {
public:
    explicit PlayerPointerInput(float direction_correction) : _tracker(direction_correction) {}

    /// The primary pointer's phase: Began when pressed in this frame, Moved while held, Ended when
    /// released in this frame, else Canceled; with exactly one touch on the screen, its own phase.
    static hd::eTouchPhase GetTouchPhase();

    /// Records this frame's input from Input, once a frame (a later call in the same frame does
    /// nothing). Call it every frame (from Update); Step calls it too, so a step sees its own
    /// frame's input.
    void PollFrame();
    /// Records a frame given by the caller (a script, a test) as this frame's input.
    void PollFrame(const PlayerInputFrame& frame);

    /// One physics step with the runner's current forward: consumes what was recorded since the
    /// last step, in order; a step with no new frame sees the pointer and keys as they were.
    PlayerStep Step(hd::Vector3 forward);

    /// Forgets the touch (race start, knock-down, respawn): a pointer still held is tracked
    /// afresh from where it is at the next step. Presses not yet consumed stay.
    void StopTracking() { _tracker.StopTracking(); }

    const PlayerTouchTracker& tracker() const { return _tracker; }

private:
    struct Pending {
        bool fresh = false;  // a frame was recorded since the last step
        bool began = false;  // a touch began (the last one at began_at)
        hd::Vector3 began_at;
        bool ended = false;  // a touch ended after the last one that began
        int taps = 0;
    };
    RunnerSteer Pointer(hd::Vector3 forward);
    RunnerSteer Keys(hd::Vector3 forward);

    PlayerTouchTracker _tracker;
    PlayerInputFrame _last;
    Pending _pending;
    bool _keys_steering = false;
    std::optional<int64_t> _polled_frame;
};
