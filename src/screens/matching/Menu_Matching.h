#pragma once
#include "framework/menu/MenuBase.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"
#include "services/ads/Menu_Ads.h"

/// The pretend search for online opponents before a normal level ("Canvas_Matching"): the level
/// number and a gauge "Window/Gauge" that fills in four randomly timed jumps, 2.1 to 3.5 s in all,
/// over a small banner; then the screen closes by itself. No network is used. The level driver
/// opens it and waits while it is open. Main-thread only.
class Menu_Matching : public hd::ComponentT<Menu_Matching, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_Matching";
    /// The looping tweens that show the search is on.
    static constexpr const char* kSearchingGroup = "searching";
    /// Per jump, the range of seconds since the search began in which it ends.
    static constexpr float DUMMY_MATCHING_TIMES[4][2] = {
        {0.3f, 0.8f}, {0.7f, 1.3f}, {1.1f, 2.5f}, {2.1f, 3.5f}};
    /// The random offset of each jump's gauge value but the last.
    static constexpr float kGaugeJitter = 0.1f;
    /// The least time between the ends of two jumps.
    static constexpr float kMinJumpGap = 0.1f;

    Menu_Matching() = default;
    // A clone rents its own presenter when it is initialised.
    Menu_Matching(const Menu_Matching& other) : hd::ComponentT<Menu_Matching, NUK::MenuBase>(other) {}

    /// The screen of the resource pack; null when the pack has none.
    static Menu_Matching* Rent();
    /// The end of jump i, drawn after a jump that ended at `previous_end` (seconds since the start).
    static float NextJumpEnd(int i, float previous_end);
    /// The gauge value jump i fills to: (i + 1) / 4, jittered for all but the last.
    static float JumpGauge(int i);

    /// The base set-up, the bindings and the advertisement presenter.
    NUK::Routine Initialize() override;
    /// Nothing on a bonus level (the screen stays closed, no banner). Otherwise shows the banner,
    /// the level and an empty gauge, opens and starts the search.
    NUK::Routine Open() override;
    /// Removes the banner and closes, input blocked meanwhile.
    NUK::Routine Close() override;

    /// Whether the player skipped the search: never, the screen offers no way to.
    bool isSkip() const { return _is_skip; }
    /// Whether the search is still filling the gauge.
    bool isSearching() const;
    hd::Slider* gauge() const { return _gauge.get(); }
    hd::Text* stageLevelText() const { return _stage_level_text.get(); }

private:
    NUK::Routine Matching();
    void SetGauge(float value);

    hd::Ref<hd::Slider> _gauge;
    hd::Ref<hd::Text> _stage_level_text;
    hd::Ref<Menu_Ads> _menu_ads;
    NUK::Routine _matching;
    bool _is_skip = false;
};
