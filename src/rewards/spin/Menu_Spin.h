#pragma once
#include <cstdint>
#include <vector>

#include "data/masterdata/MasterData_DailySpin.h"
#include "framework/menu/MenuBase.h"
#include "platform/core/Ref.h"
#include "platform/math/Color.h"

namespace hd {
class Text;
}

/// The daily spin ("Canvas_Spin"): a prize wheel for a coin multiplier, one rewarded video a
/// spin. Opening plays the video first and shows the wheel only when it earned its reward; the
/// wheel then spins, slows onto the segment drawn in advance, records the time of the spin,
/// celebrates and closes itself. The caller waits until the screen is no longer open and reads
/// HasSpun() and GetMagnification(); the title reads SecondsUntilNextSpin() for its countdown.
/// Widgets: "Wheel/Roulette" (turns; its inactive children "Frame1".."FrameN" are the segment
/// templates, N divisions wide, each with a text "Label/Value"), "Wheel/Bright" (shown at rest, its
/// text "Banner/Value" the multiplier won). Main-thread only.
class Menu_Spin : public hd::ComponentT<Menu_Spin, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_Spin";
    static constexpr int DIVISION_NUM = 20;
    static constexpr float ONE_ANGLE = 360.0f / DIVISION_NUM;
    static constexpr float HALF_ANGLE = ONE_ANGLE * 0.5f;
    static constexpr float VIBTRATION_ROTATEANGLE = 60.0f;
    /// Degrees a frame during the free spin, whatever the frame time.
    static constexpr float kRotateSpeed = 20.0f;
    static constexpr float kRotateTime = 2.0f;
    static constexpr float kStopTime = 1.5f;

    Menu_Spin() = default;
    // A clone builds its own wheel when it is initialised.
    Menu_Spin(const Menu_Spin& other)
        : hd::ComponentT<Menu_Spin, NUK::MenuBase>(other), _segment_colors(other._segment_colors) {}

    static Menu_Spin* Rent();
    /// Seconds until the next spin is due (0: due now). A due time further ahead than one
    /// interval (the clock was set back) is moved to now + the interval and written, so the
    /// spin is never locked for longer than that.
    static int SecondsUntilNextSpin();

    /// Takes row 1 of the spin table and builds the wheel, then the base set-up.
    NUK::Routine Initialize() override;
    /// Removes the banner; without a network the error dialog; else the video; a watched one
    /// shows the wheel and starts the spin. Ends when the spin has started or nothing happened.
    NUK::Routine Open() override;
    NUK::Routine Close() override;
    /// Open, then waits until the screen has closed (what the result's bonus offer runs).
    NUK::Routine OpenAndWait();
    NUK::Routine Spin();

    /// The multiplier won; 1 when no spin ran since the last opening.
    int GetMagnification() const { return _magnification; }
    /// Whether a spin ran to its result since the last opening (a ×1 segment included).
    bool HasSpun() const { return _is_spun; }
    /// The wheel's angle in degrees (a segment's centre is under the pointer at 0).
    float wheelAngle() const { return _angle; }
    /// Per segment, the angle of its centre on the wheel (0 or negative).
    const std::vector<float>& stopAngles() const { return _stop_angles; }
    /// The segment of the last draw, -1 before one.
    int resultSegment() const { return _result_segment; }
    bool isSpinning() const;

    void setSegmentColors(std::vector<hd::Color> colors) { _segment_colors = std::move(colors); }

private:
    void CreateRewardItem(const MasterData_DailySpin::DailySpin& row);
    int SetRewardResult();
    NUK::Routine Result();
    void SetAngle(float angle);
    void Vibrate(float travel);
    static float Ease(float start, float end, float value);

    std::vector<hd::Color> _segment_colors;
    hd::Ref<hd::Transform> _roulette_parent;
    std::vector<hd::Ref<hd::GameObject>> _original_reward_items;
    hd::Ref<hd::GameObject> _bright_effect_object;
    hd::Ref<hd::Text> _result_text;
    std::vector<hd::Ref<hd::GameObject>> _reward_items;
    std::vector<float> _stop_angles;
    std::vector<int> _weights;
    std::vector<int> _values;
    int _magnification = 1;
    bool _is_spun = false;
    int _result_segment = -1;
    float _angle = 0.0f;
    float _last_vibration_rotateangle = 0.0f;
    bool _built = false;
    NUK::Routine _spin;
};
