#pragma once
#include <functional>
#include <vector>

#include "framework/routine/Co.h"

namespace NUK {

/// Composition of routines. Unless said otherwise each returns a routine that has not started.
class Co_Extension {
public:
    using eType = CoroutineManager::eType;

    /// Starts the routine at once in the Update list, unlinked, and returns it.
    static Routine Run(const Routine& routine);
    /// Starts at once, linked to the component's object.
    static Routine Run(hd::Component* behaviour, const Routine& routine, eType type = eType::Update);
    /// Starts at once, linked to the object.
    static Routine Run(hd::GameObject* game_object, const Routine& routine, eType type = eType::Update);
    /// The linked group routine of Co::Run.
    static Routine Run(hd::Component* behaviour, eType type, Routine r0, Routine r1 = {}, Routine r2 = {},
                       Routine r3 = {}, Routine r4 = {}, Routine r5 = {});
    static Routine Run(hd::GameObject* game_object, eType type, Routine r0, Routine r1 = {}, Routine r2 = {},
                       Routine r3 = {}, Routine r4 = {}, Routine r5 = {});
    static Routine Run(hd::GameObject* game_object, std::vector<Routine> list);

    /// Runs routine, then next.
    static Routine Next(Routine routine, Routine next);
    /// Runs routine, then calls action (if any).
    static Routine Exe(Routine routine, std::function<void()> action);
    /// Runs routine, then waits at least `duration` seconds of game time.
    static Routine Delay(Routine routine, float duration);
    /// Finishes once the routine no longer runs (checked at the first step too).
    static Routine Wait(Routine routine, eType type = eType::Update);
    static Routine Wait(std::vector<Routine> list, eType type = eType::Update);

    static bool IsRun(const Routine& routine, eType type = eType::Update) { return Co::IsRun(routine, type); }
    /// Whether any element runs; stops at the first hit.
    static bool IsRun(const std::vector<Routine>& list, eType type = eType::Update);
};

}  // namespace NUK
