#pragma once
#include "framework/menu/MenuBase.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextGraphic.h"
#include "rewards/coin/Menu_Coin.h"

/// The lost level ("Canvas_LevelFailed"): how far the player got, the coins picked up in the level
/// kept (paid and saved when it opens, the keys the level added dropped), and the choice to retry
/// the level or to skip it after a video. Both need the network; without it the error dialog
/// shows and the screen stays. Main-thread only.
class Menu_LevelFailed : public hd::ComponentT<Menu_LevelFailed, NUK::MenuBase> {
public:
    static constexpr const char* kFileName = "Canvas_LevelFailed";
    /// Message ids: the level label and the title with the percentage.
    static constexpr int kLevelMessage = 80;
    static constexpr int kTitleMessage = 85;

    Menu_LevelFailed() = default;
    // A clone binds its own widgets when it is initialised.
    Menu_LevelFailed(const Menu_LevelFailed& other)
        : hd::ComponentT<Menu_LevelFailed, NUK::MenuBase>(other) {}

    /// The screen of the resource pack; null when the pack has none.
    static Menu_LevelFailed* Rent();
    /// The percentage shown for progress `percentage` (0 … 1): to the nearest integer, halves to
    /// the even one, held to 0 … 100 (0 for a value that is not a number).
    static int Percent(float percentage);

    /// The base set-up, the bindings and the coin counter.
    NUK::Routine Initialize() override;
    /// Shows the lost level: `percentage` is the player's progress along the course (0 … 1) and
    /// `keys_gained` the keys the level added to the record, which are given back. The stage's
    /// exit is reported and the coins picked up are paid and saved in the first step. Reported as
    /// {"event":"failed","stage","progress"}.
    NUK::Routine Open(float percentage, int keys_gained);
    /// Closes, input blocked meanwhile.
    NUK::Routine Close() override;
    void OnClickRetry();
    void OnClickSkip();

    hd::Text* titleText() const { return _title_text.get(); }
    hd::Text* levelText() const { return _level_text.get(); }

private:
    NUK::Routine Retry();
    NUK::Routine Skip();
    /// Without the network: the error dialog, the banner back, input back; false. True with it.
    NUK::Routine CheckNetwork(bool& available);
    NUK::Routine Leave();

    bool _bound = false;
    hd::Ref<hd::Text> _title_text;
    hd::Ref<hd::Text> _level_text;
    hd::Ref<hd::Slider> _progress;
    hd::Ref<Menu_Coin> _menu_coin;
    NUK::Routine _handler;
    int _played_stage = 0;
};
