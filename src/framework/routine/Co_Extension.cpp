/*
 * Builds larger routines from smaller ones and forwards starts to the facade. Sequences are
 * coroutines that yield their parts as children, so the scheduler resumes them when a part ends;
 * waits instead poll whether routines started elsewhere still run. A sequence therefore drives its
 * parts itself, while a wait never starts what it waits for.
 */
#include "framework/routine/Co_Extension.h"

#include "framework/routine/Coroutine.h"
#include "platform/core/Time.h"

namespace NUK {
namespace {

// Null handles and routines that were never started count as not running, so a list of only those
// finishes at the first step.
class WaitWhileRunning final : public PlainRoutine {
public:
    explicit WaitWhileRunning(std::vector<Routine> list) : _list(std::move(list)) {}
    bool Step() override {
        if (_finished) return false;
        if (Co_Extension::IsRun(_list)) return true;
        _finished = true;
        _list.clear();
        return false;
    }

private:
    std::vector<Routine> _list;
    bool _finished = false;
};

// A null `routine` gives the scheduler nothing to wait for, which costs one pass before `next` is
// yielded.
Routine NextBody(Routine routine, Routine next) {
    co_yield routine;
    co_yield next;
}

Routine ExeBody(Routine routine, std::function<void()> action) {
    co_yield routine;
    if (action) action();
}

Routine DelayBody(Routine routine, float duration) {
    co_yield routine;
    // The clock is read only after the routine has ended, so the delay follows it: ending at 3.0
    // with a duration of 0.5 holds until the time reaches 3.5.
    float start = hd::Time::time();
    while (hd::Time::time() - start < duration) co_yield nullptr;
}

}  // namespace

Routine Co_Extension::Run(const Routine& routine) { return Co::Run(routine, eType::Update, nullptr); }

// Without a component the routine starts unlinked.
Routine Co_Extension::Run(hd::Component* behaviour, const Routine& routine, eType type) {
    return Co::Run(routine, type, behaviour ? behaviour->gameObject() : nullptr);
}

Routine Co_Extension::Run(hd::GameObject* game_object, const Routine& routine, eType type) {
    return Co::Run(routine, type, game_object);
}

Routine Co_Extension::Run(hd::Component* behaviour, eType type, Routine r0, Routine r1, Routine r2, Routine r3,
                          Routine r4, Routine r5) {
    return Co::Run(behaviour ? behaviour->gameObject() : nullptr, type, std::move(r0), std::move(r1),
                   std::move(r2), std::move(r3), std::move(r4), std::move(r5));
}

Routine Co_Extension::Run(hd::GameObject* game_object, eType type, Routine r0, Routine r1, Routine r2,
                          Routine r3, Routine r4, Routine r5) {
    return Co::Run(game_object, type, std::move(r0), std::move(r1), std::move(r2), std::move(r3), std::move(r4),
                   std::move(r5));
}

Routine Co_Extension::Run(hd::GameObject* game_object, std::vector<Routine> list) {
    return Co::Run(std::move(list), eType::Update, game_object);
}

Routine Co_Extension::Next(Routine routine, Routine next) { return NextBody(std::move(routine), std::move(next)); }

Routine Co_Extension::Exe(Routine routine, std::function<void()> action) {
    return ExeBody(std::move(routine), std::move(action));
}

Routine Co_Extension::Delay(Routine routine, float duration) { return DelayBody(std::move(routine), duration); }

// The kind is ignored, since the check looks in all lists.
Routine Co_Extension::Wait(Routine routine, eType) {
    return std::make_shared<WaitWhileRunning>(std::vector<Routine>{std::move(routine)});
}

Routine Co_Extension::Wait(std::vector<Routine> list, eType) {
    return std::make_shared<WaitWhileRunning>(std::move(list));
}

bool Co_Extension::IsRun(const std::vector<Routine>& list, eType type) {
    for (const Routine& r : list)
        if (r && Co::IsRun(r, type)) return true;
    return false;
}

}  // namespace NUK
