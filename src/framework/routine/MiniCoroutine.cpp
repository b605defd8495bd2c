/*
 * Keeps routines in an array of slots and steps them in order, one pass at a time. When a routine
 * yields a child, the child gets a slot and the parent moves to the nesting table; when the child
 * ends, the parent is taken from there and stepped again. Add takes the first step itself, so what
 * it appends is marked and skipped by the pass under way or the next one. Slots are emptied in
 * place and closed up only at the end of a pass, which keeps indices valid throughout it.
 */
#include "framework/routine/MiniCoroutine.h"

namespace NUK {

MiniCoroutine::MiniCoroutine(int capacity) : _coroutines(static_cast<size_t>(capacity)) {
    _nest_table.reserve(capacity);
    _add_coroutine_table.reserve(capacity);
    _link_object_table.reserve(capacity);
    _added_order.reserve(capacity);
    _graveyard.reserve(capacity);
}

void MiniCoroutine::Append(const Routine& routine) {
    if (_add_coroutine_table.insert(routine.get()).second) _added_order.push_back(routine.get());
    // Doubling relies on a capacity above zero; 512 full slots become 1024.
    if (static_cast<size_t>(_run_num) == _coroutines.size()) _coroutines.resize(_coroutines.size() * 2);
    _coroutines[_run_num++] = routine;
}

Routine MiniCoroutine::Add(const Routine& routine, hd::GameObject* game_object) {
    if (!routine) return routine;
    if (game_object) _link_object_table[routine.get()] = game_object;
    Routine r = routine;
    for (;;) {
        // A marked routine has already been stepped and given a slot; going on would step it twice
        // and append it again.
        if (_add_coroutine_table.contains(r.get())) return routine;
        if (!r->Step()) {
            _link_object_table.erase(r.get());
            auto it = _nest_table.find(r.get());
            if (it == _nest_table.end()) return routine;
            Routine parent = std::move(it->second);
            _nest_table.erase(it);
            r = std::move(parent);
            continue;
        }
        const Routine& c = r->Current();
        if (c && !_nest_table.contains(c.get())) {
            Routine child = c;
            // The parent is entered before the child's first step: a child that ends at once finds
            // it in the table and resumes it in the same call.
            _nest_table.emplace(child.get(), std::move(r));
            r = std::move(child);
            continue;
        }
        Append(r);
        return routine;
    }
}

bool MiniCoroutine::IsChainAlive(IRoutine* routine) const {
    if (_link_object_table.empty()) return true;
    // The walk goes outward because a link on an ancestor counts too: a child without a link is
    // dropped when its parent's object is gone or inactive.
    for (IRoutine* r = routine;;) {
        auto link = _link_object_table.find(r);
        if (link != _link_object_table.end()) {
            hd::GameObject* go = link->second.get();
            if (!go || !go->activeSelf()) return false;
        }
        auto parent = _nest_table.find(r);
        if (parent == _nest_table.end()) return true;
        r = parent->second.get();
    }
}

void MiniCoroutine::Run() {
    _in_pass = true;
    _end_num = 0;
    for (int i = 0; i < _run_num; ++i) {
        IRoutine* r = _coroutines[i].get();
        if (!r) {
            ++_end_num;
            continue;
        }
        // `_run_num` grows when steps add routines, so the loop reaches them in this pass; the
        // mark keeps them from a second step.
        if (!_add_coroutine_table.empty() && _add_coroutine_table.contains(r)) continue;
        if (!IsChainAlive(r)) {
            // Dropped like a stop: the empty slot is counted when a pass next meets it.
            StopSlot(i);
            continue;
        }
        bool yielded = r->Step();
        if (_coroutines[i].get() != r) continue;  // it stopped itself during its step
        if (yielded) {
            const Routine& c = r->Current();
            if (c && !_nest_table.contains(c.get())) {
                Routine child = c;
                _nest_table.emplace(child.get(), _coroutines[i]);
                Add(child, nullptr);
                _coroutines[i].reset();
                ++_end_num;
            }
        } else {
            _link_object_table.erase(r);
            auto it = _nest_table.find(r);
            if (it != _nest_table.end()) {
                Routine parent = it->second;
                Add(parent, nullptr);
                // Add may have inserted into the table and invalidated `it`, so the entry is
                // erased by key.
                _nest_table.erase(r);
            }
            _coroutines[i].reset();
            ++_end_num;
        }
    }
    // Compact: keep the order, gather the empty slots at the end.
    int w = 0;
    for (int k = 0; k < _run_num; ++k) {
        if (_coroutines[k]) {
            if (w != k) _coroutines[w] = std::move(_coroutines[k]);
            ++w;
        }
    }
    for (IRoutine* r : _added_order) _add_coroutine_table.erase(r);
    _added_order.clear();
    // Only counted slots leave the range: with A, empty, B, C one is counted, leaving three. Slots
    // emptied behind the loop stay until the next pass.
    _run_num -= _end_num;
    _in_pass = false;
    _graveyard.clear();
}

void MiniCoroutine::StopSlot(size_t slot) {
    IRoutine* r = _coroutines[slot].get();
    // A routine made later may reuse the address of this one once it is freed: it must not pass
    // for one added already.
    _add_coroutine_table.erase(r);
    while (r) {
        _link_object_table.erase(r);
        auto it = _nest_table.find(r);
        if (it == _nest_table.end()) break;
        IRoutine* parent = it->second.get();
        if (_in_pass) _graveyard.push_back(std::move(it->second));
        _nest_table.erase(it);
        // Outside a pass the erase may have freed the parent, so from here its pointer serves only
        // as a lookup key.
        r = parent;
    }
    if (_in_pass) {
        _graveyard.push_back(std::move(_coroutines[slot]));
    }
    _coroutines[slot].reset();
}

bool MiniCoroutine::Stop(Routine& routine) {
    if (!routine) return false;
    // With G waiting for P and P for C, only C holds a slot: P matches through its current value,
    // while G does not and the call returns false.
    const Routine& current = routine->Current();
    for (int i = 0; i < _run_num; ++i) {
        const Routine& s = _coroutines[i];
        if (s && (s == routine || (current && s == current))) {
            StopSlot(i);
            routine.reset();
            return true;
        }
    }
    return false;
}

bool MiniCoroutine::IsExsits(const Routine& routine) const {
    if (!routine) return false;
    IRoutine* target = routine.get();
    IRoutine* current = routine->Current().get();
    for (int i = 0; i < _run_num; ++i) {
        IRoutine* s = _coroutines[i].get();
        if (!s) continue;
        for (IRoutine* r = s;;) {
            if (r == target || (current && r == current)) return true;
            auto it = _nest_table.find(r);
            if (it == _nest_table.end()) break;
            r = it->second.get();
        }
    }
    return false;
}

}  // namespace NUK
