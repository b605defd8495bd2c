/*
 * Steps stacks of nested routines once per update, pushing a yielded child and popping a finished
 * routine.
 */
#include "framework/routine/CoroutineDeputy.h"

namespace NUK {

void CoroutineDeputy::Run(Routine routine) {
    if (routine) _chains.push_back({std::move(routine)});
}

void CoroutineDeputy::Update() {
    for (size_t i = 0; i < _chains.size();) {
        auto& chain = _chains[i];
        Routine top = chain.back();
        if (top->Step()) {
            if (const Routine& child = top->Current()) chain.push_back(child);
        } else {
            chain.pop_back();
        }
        if (chain.empty()) {
            // Erasing shifts the next chain into this index, so `i` must not advance.
            _chains.erase(_chains.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace NUK
