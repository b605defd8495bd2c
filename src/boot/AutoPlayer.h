#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/RacePilot.h"
#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/input/ScriptedInput.h"
#include "platform/math/Vector2.h"

namespace hd {
class GameObject;
class Transform;
}  // namespace hd

/// Plays the game as a person would (--autoplay): it looks at the topmost settled screen and,
/// after a short human pause, taps the button a player would choose there; in a race it holds and
/// drags a finger along the course (RacePilot). Every touch and key goes through the frame's
/// input like a real one, so the event system, input blocking, hit tests and the runner's own
/// input poll all apply. Its choices (retry or skip, the bonus spin, which upgrade) come from its
/// own stream of the run's seed. Main-thread only.
class AutoPlayer final : public hd::Component {
public:
    enum class eMode {
        /// Only answers the dialogs and reward screens; never starts a level.
        Dialogs,
        /// Plays: starts levels, races, takes the result and failure buttons, spends coins.
        Play,
    };
    /// What to press on a screen: the first of its buttons (paths from the canvas) that is shown.
    struct Choice {
        std::string canvas;
        std::vector<std::string> buttons;
    };
    /// Out of 100: how often a lost level is retried rather than skipped, and how often the
    /// result's bonus spin is taken when offered.
    static constexpr int kRetryPercent = 60;
    static constexpr int kBonusSpinPercent = 35;
    /// Out of 100, once a title visit: a tap on other games, a look at the options (and the
    /// licences) or at the skins, or on an upgrade the coins do not pay (its video offer).
    static constexpr int kOtherGamesPercent = 5;
    static constexpr int kOptionsPercent = 5;
    static constexpr int kSkinsPercent = 10;
    static constexpr int kVideoUpgradePercent = 10;
    /// Taps on one visit of the title or skin list before the bot moves on regardless.
    static constexpr int kMaxTapsPerVisit = 8;

    AutoPlayer(uint32_t seed, eMode mode);
    ~AutoPlayer() override;

    /// The dialogs and reward screens the bot answers in either mode, topmost first.
    static const std::vector<Choice>& Choices();
    /// Number of taps made so far (race input not counted), and races played to their end.
    int tapCount() const { return _taps; }
    int racesPlayed() const { return _races; }
    eMode mode() const { return _mode; }
    /// The pilot of the race running now, if any.
    const RacePilot* pilot() const { return _pilot ? &*_pilot : nullptr; }

    void Update() override;

private:
    struct Target {
        hd::Vector2 centre;
        std::string what;
    };
    /// Steers the player's runner while a race runs; false when none does.
    bool Race();
    /// The topmost open menu the bot knows, if it is settled (null otherwise).
    hd::GameObject* SettledScreen() const;
    /// `widget` of `screen` (named `what` in the event), or the widget at `path`, when a person
    /// can press it: shown and, if a button, taking taps.
    static std::optional<Target> Press(hd::GameObject* screen, hd::Transform* widget,
                                       const std::string& what);
    static std::optional<Target> Press(hd::GameObject* screen, const std::string& path);
    /// What to press now on `screen` (none: nothing to do there yet).
    std::optional<Target> Choose(hd::GameObject* screen);
    std::optional<Target> ChooseOnTitle(hd::GameObject* title);
    std::optional<Target> ChooseInSkinList(hd::GameObject* list);
    bool Knows(std::string_view canvas) const;
    void EndVisit();

    std::shared_ptr<hd::ScriptedInput> _script;
    hd::RandomStream _random;
    eMode _mode;
    std::optional<RacePilot> _pilot;
    hd::Ref<hd::GameObject> _visit_screen;  // the screen of the visit the taps count for
    int _visit_taps = 0;
    int _title_taps = 0;             // on the title since it opened, skin list and spin included
    bool _skin_list_looked = false;  // the title sent the player to the skin list since it opened
    bool _looked_around = false;     // the title's look around is done since it opened
    bool _license_looked = true;     // the licences were read since the options were opened
    int _wait_frames = -1;           // counting down to the next tap; -1 while nothing is to be pressed
    int _cooldown = 0;               // frames left before looking again after a tap
    int _taps = 0;
    int _races = 0;
};
