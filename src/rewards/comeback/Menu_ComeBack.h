#pragma once
#include <array>
#include <cstdint>

#include "framework/menu/MenuBase.h"
#include "platform/core/Ref.h"

namespace hd {
class Button;
class Text;
}  // namespace hd

/// The come-back bonus ("Canvas_ComeBack"): coins for each minute the player was away, by
/// progress, for at most an hour; a video triples them. The coins are paid once, when the screen
/// closes, whichever button closed it, and written at once together with the cleared leave time.
/// Widgets: "Window/Amount", "Window/CoinIcon", "Window/Buttons/Bonus" (its text "Value"),
/// "Window/Buttons/Next". Main-thread only.
class Menu_ComeBack : public hd::ComponentT<Menu_ComeBack, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_ComeBack";
    static constexpr int RECOVERYRATE_STAGE_MIN = 2;
    static constexpr int STOCK_MINUTES_MIN = 1;
    static constexpr int STOCK_MINUTES_MAX = 60;
    enum class eBottomButton : int { Bonus = 0, Next = 1, Max = 2 };

    Menu_ComeBack() = default;
    // A clone binds its own buttons when it is initialised.
    Menu_ComeBack(const Menu_ComeBack& other) : hd::ComponentT<Menu_ComeBack, NUK::MenuBase>(other) {}

    /// The screen of the resource pack; null when the pack has none.
    static Menu_ComeBack* Rent();
    /// What the title runs once per application start: Open(true), wait until the screen has
    /// closed, then clear the leave time and write the welcome record (also when nothing was
    /// shown, so a leave time from a clock set back is never paid later).
    static NUK::Routine OpenAtStart();

    /// Coins of the first row for `stage`, times the minutes counted (0 to 60); 0 without a row.
    static int GetCoinCount(int stage, int minutes);
    /// Whole minutes from `last_ticks` to `now_ticks`; 0 when the clock reads earlier than the
    /// leave time (it was set back).
    static int MinutesAway(std::int64_t last_ticks, std::int64_t now_ticks);

    NUK::Routine Initialize() override;
    /// Open(false): the amount of stage 2 for one minute, without the checks.
    NUK::Routine Open() override { return Open(false); }
    /// With is_check: nothing unless a leave time is stored, the stage is at least 2 and a
    /// minute has passed; then the amount, the banner and the screen.
    NUK::Routine Open(bool is_check);
    /// Pays the amount (once), clears the leave time, closes.
    NUK::Routine Close() override;
    /// The video: the amount times RewardBoostValue, then Close. Input stays blocked from the
    /// tap to the end, so a second tap cannot start a second video.
    NUK::Routine GetBonus();

    void OnClickBonus();
    void OnClickNext();

    /// The amount to pay (0 once paid).
    int getCoin() const { return _get_coin; }
    /// Minutes the amount counts.
    int minutes() const { return _minutes; }

private:
    void SetAmount(int stage, int minutes);

    std::array<hd::Ref<hd::Button>, static_cast<int>(eBottomButton::Max)> _button;
    hd::Ref<hd::Text> _get_coin_text;
    hd::Ref<hd::Transform> _coin_icon_pos;
    int _get_coin = 0;
    int _minutes = 0;
    bool _bound = false;
    NUK::Routine _bonus;
};
