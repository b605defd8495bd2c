#pragma once
#include <vector>

#include "absl/container/flat_hash_map.h"
#include "absl/container/flat_hash_set.h"
#include "framework/routine/IRoutine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace NUK {

/// One run list of the scheduler. Only the innermost routine of a nested chain holds a slot; its
/// suspended ancestors hang off the nesting table. A pass allocates nothing.
class MiniCoroutine {
public:
    explicit MiniCoroutine(int capacity);

    /// Steps the routine (and any child it yields at once) and appends what still waits.
    /// Returns the routine given.
    Routine Add(const Routine& routine, hd::GameObject* game_object);
    /// One pass over the list.
    void Run();
    /// Stops the chain whose innermost routine is, or is the current value of, `routine`; empties
    /// the handle when found.
    bool Stop(Routine& routine);
    /// Whether the routine sits in a slot, is suspended on a chain that does, or its current value does.
    bool IsExsits(const Routine& routine) const;

    int runNum() const { return _run_num; }
    /// The whole slot array, empty slots included.
    const std::vector<Routine>& slots() const { return _coroutines; }

private:
    bool IsChainAlive(IRoutine* routine) const;
    void StopSlot(size_t slot);
    void Append(const Routine& routine);

    std::vector<Routine> _coroutines;
    int _run_num = 0;
    int _end_num = 0;
    bool _in_pass = false;
    absl::flat_hash_map<IRoutine*, Routine> _nest_table;  // child -> parent
    absl::flat_hash_set<IRoutine*> _add_coroutine_table;
    std::vector<IRoutine*> _added_order;  // what to take out of the added-set after a pass
    absl::flat_hash_map<IRoutine*, hd::Ref<hd::GameObject>> _link_object_table;
    // Routines stopped during a pass die after it, so a routine that stops itself
    // is never freed while it runs.
    std::vector<Routine> _graveyard;
};

}  // namespace NUK
