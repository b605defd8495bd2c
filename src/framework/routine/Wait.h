#pragma once
#include "framework/routine/IRoutine.h"

namespace NUK {

/// Timed waits. Each returns an unstarted routine that notes the clock at its first step and
/// finishes at the first step at which `duration` seconds have passed (at once for 0 or less).
class Wait {
public:
    /// Game time (scaled).
    static Routine Seconds(float duration);
    /// The real-time clock, unaffected by the time scale.
    static Routine SecondsUnscaledTime(float duration);
};

}  // namespace NUK
