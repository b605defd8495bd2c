#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Random.h"
#include "platform/input/ScriptedInput.h"

namespace hd {
class GameObject;
}

/// Plays the game as a person would (--autoplay): it looks at the topmost settled screen and,
/// after a short human pause, taps the button a player would choose there. Taps go through the
/// frame's input like real touches, so the event system, input blocking and hit tests all apply.
class AutoPlayer final : public hd::Component {
public:
    /// What to press on a screen: the first of its buttons (paths from the canvas) that is shown.
    struct Choice {
        std::string canvas;
        std::vector<std::string> buttons;
    };

    explicit AutoPlayer(uint32_t seed);
    ~AutoPlayer() override;

    /// The screens the bot knows, topmost first when several are open.
    static const std::vector<Choice>& Choices();
    /// Number of taps made so far.
    int tapCount() const { return _taps; }

    void Update() override;

private:
    /// The centre of the button to press now, if a known screen is open and settled.
    bool FindTarget(hd::Vector2& centre, std::string& what) const;

    std::shared_ptr<hd::ScriptedInput> _script;
    hd::RandomStream _random;
    int _wait_frames = -1;  // counting down to the next tap; -1 while nothing is to be pressed
    int _cooldown = 0;      // frames left before looking again after a tap
    int _taps = 0;
};
