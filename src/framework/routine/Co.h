#pragma once
#include <vector>

#include "framework/routine/CoroutineManager.h"

namespace NUK {

/// The scheduler's facade.
class Co {
public:
    using eType = CoroutineManager::eType;

    /// Starts the routine in that kind's list; its first step (and those of children it yields at
    /// once) run before this returns. Linked to a scene object, it is dropped when the object is
    /// destroyed or deactivated. Returns the routine.
    static Routine Run(const Routine& routine, eType type = eType::Update, hd::GameObject* game_object = nullptr);
    /// Starts the present routines in `type` (unlinked) from a watcher that runs in the Update list
    /// and finishes once none of them runs: yield it to wait for the whole group.
    static Routine Run(eType type, Routine routine0, Routine routine1 = {}, Routine routine2 = {},
                       Routine routine3 = {}, Routine routine4 = {}, Routine routine5 = {});
    /// An unstarted routine that, when run, starts the present routines linked to the object, then
    /// waits for all of them.
    static Routine Run(hd::GameObject* game_object, eType type, Routine routine0, Routine routine1 = {},
                       Routine routine2 = {}, Routine routine3 = {}, Routine routine4 = {},
                       Routine routine5 = {});
    /// An unstarted routine that, when run, starts every routine of the list linked to the object
    /// and waits until none runs.
    static Routine Run(std::vector<Routine> list, eType type, hd::GameObject* game_object);
    /// Stops the routine; on success the handle is emptied, otherwise left as it was.
    static void End(Routine& routine, eType type = eType::Update);
    /// Running in any list (the kind is not consulted).
    static bool IsRun(const Routine& routine, eType type = eType::Update);
    static bool IsRuns(const std::vector<Routine>& list);
    static CoroutineManager* manager() { return CoroutineManager::instance(); }
};

}  // namespace NUK
