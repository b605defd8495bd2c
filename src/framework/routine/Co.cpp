/*
 * Forwards start, stop and query calls to the scheduler singleton and builds group waits out of
 * ordinary routines. A group is itself a routine: its first step starts the members, and later
 * steps poll the scheduler until none of them runs. The overload that takes a kind and members
 * starts its group at once, while the object-linked and list forms return a routine that does
 * nothing until it is run or yielded.
 */
#include "framework/routine/Co.h"

#include <array>

#include "framework/routine/Co_Extension.h"
#include "framework/routine/Coroutine.h"

namespace NUK {
namespace {

using Group = std::array<Routine, 6>;

// Starts the group at its first step, then finishes at the first step at which none runs.
class GroupWatcher final : public PlainRoutine {
public:
    GroupWatcher(Co::eType type, Group group, hd::GameObject* link) : _type(type), _group(std::move(group)), _link(link) {}
    bool Step() override {
        if (_finished) return false;
        if (!_started) {
            _started = true;
            hd::GameObject* link = _link.get();
            for (const Routine& r : _group)
                if (r) Co::Run(r, _type, link);
        }
        // Members take their first step while being started, so this check already sees those that
        // ended; if all did, the watcher finishes without waiting a pass.
        for (const Routine& r : _group)
            if (r && Co::IsRun(r, _type)) return true;
        _finished = true;
        for (Routine& r : _group) r.reset();
        return false;
    }

private:
    Co::eType _type;
    Group _group;
    hd::Ref<hd::GameObject> _link;
    bool _started = false;
    bool _finished = false;
};

// The parameters are taken by value because the body first runs at a later step, when references
// to the caller's arguments could dangle.
Routine RunList(std::vector<Routine> list, Co::eType type, hd::Ref<hd::GameObject> link) {
    for (const Routine& r : list) Co::Run(r, type, link.get());
    co_yield Co_Extension::Wait(std::move(list), Co::eType::Update);
}

}  // namespace

Routine Co::Run(const Routine& routine, eType type, hd::GameObject* game_object) {
    return manager()->Run(routine, type, game_object);
}

Routine Co::Run(eType type, Routine r0, Routine r1, Routine r2, Routine r3, Routine r4, Routine r5) {
    auto watcher = std::make_shared<GroupWatcher>(
        type, Group{std::move(r0), std::move(r1), std::move(r2), std::move(r3), std::move(r4), std::move(r5)},
        nullptr);
    CoroutineManager* m = manager();
    // The watcher is stepped inside this call, so the members have started before it returns.
    return m->Run(watcher, eType::Update, m->gameObject());
}

Routine Co::Run(hd::GameObject* game_object, eType type, Routine r0, Routine r1, Routine r2, Routine r3,
                Routine r4, Routine r5) {
    return std::make_shared<GroupWatcher>(
        type, Group{std::move(r0), std::move(r1), std::move(r2), std::move(r3), std::move(r4), std::move(r5)},
        game_object);
}

Routine Co::Run(std::vector<Routine> list, eType type, hd::GameObject* game_object) {
    return RunList(std::move(list), type, game_object);
}

// Only the list of `type` is searched, so it must be the kind the routine was started with.
void Co::End(Routine& routine, eType type) { manager()->End(routine, type); }

bool Co::IsRun(const Routine& routine, eType) { return manager()->IsRun(routine); }

bool Co::IsRuns(const std::vector<Routine>& list) {
    for (const Routine& r : list)
        if (r && IsRun(r)) return true;
    return false;
}

}  // namespace NUK
