#pragma once
#include <optional>

#include "platform/input/Touch.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

/// What one input poll asks of the player's runner.
struct RunnerSteer {
    /// Run in this step.
    bool move = false;
    /// The new wanted direction (world x and z, y 0); empty keeps the runner's own.
    std::optional<hd::Vector3> wanted_direction;
};

/// The finger held on the screen, turned into the runner's wanted direction: where the touch
/// began and where it is now. Screen right is world +x, screen up world +z.
class PlayerTouchTracker {
public:
    /// The bias that bends a drag forward is the screen width over `direction_correction`
    /// (the settings' InputDirectionCorrectionValue, positive).
    explicit PlayerTouchTracker(float direction_correction) : _direction_correction(direction_correction) {}

    /// One poll with the pointer's phase and position (pixels from the lower-left corner), the
    /// screen size in pixels and the runner's current forward. The runner runs while a touch is
    /// held and stops when it ends (the wanted direction then cleared); a cancelled touch only
    /// stops it for this poll.
    RunnerSteer Poll(hd::eTouchPhase phase, hd::Vector3 pointer, hd::Vector2 screen, hd::Vector3 forward);

    /// The wanted direction of a drag `drag` (pixels): inside the dead zone (under 1/50 of the
    /// screen on both axes) the current forward; otherwise a component under its threshold is
    /// dropped, an upward or level drag is bent forward by max(width / correction - |x|, 0), and
    /// the result is normalised.
    static hd::Vector3 DragDirection(hd::Vector2 drag, hd::Vector2 screen, float direction_correction,
                                     hd::Vector3 forward);

    /// Forgets the touch: the next poll of a held pointer starts tracking afresh where it is.
    void StopTracking();

    bool isTracking() const { return _is_input_start; }
    /// The phase of the last poll.
    hd::eTouchPhase prevTouchPhase() const { return _prev_touch_phase; }
    hd::Vector3 touchStart() const { return _touch_start_pos; }
    float directionCorrection() const { return _direction_correction; }

private:
    void Begin(hd::Vector3 pointer);

    float _direction_correction;
    hd::Vector3 _touch_start_pos;
    hd::Vector3 _touch_end_pos;
    hd::Vector3 _prev_touch_end_pos;
    bool _is_input_start = false;
    hd::eTouchPhase _prev_touch_phase = hd::eTouchPhase::Canceled;
};
