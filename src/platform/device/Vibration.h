#pragma once
#include <string_view>

namespace hd {

/// Short haptic pulses: a rumble on the first connected game controller when the game has a
/// window, nothing otherwise. Every pulse is reported as {"event":"vibrate","strength":...}.
class Vibration {
public:
    enum class eStrength { Light, Medium };

    static void Vibrate(eStrength strength);
    static std::string_view Name(eStrength strength);
    /// Closes the controller opened for rumbling (at the end of a run).
    static void Shutdown();
};

}  // namespace hd
