/*
 * Picks the run list for a kind and forwards to it, while the three update callbacks each step
 * their own list.
 */
#include "framework/routine/CoroutineManager.h"

namespace NUK {

Routine CoroutineManager::Run(const Routine& routine, eType type, hd::GameObject* game_object) {
    return List(type).Add(routine, game_object);
}

bool CoroutineManager::End(Routine& routine, eType type) { return List(type).Stop(routine); }

bool CoroutineManager::IsRun(const Routine& routine) const {
    for (const auto& list : _coroutines)
        if (list->IsExsits(routine)) return true;
    return false;
}

bool CoroutineManager::IsRun(const Routine& routine, eType type) const { return List(type).IsExsits(routine); }

std::vector<Routine> CoroutineManager::GetCoroutines(eType type) const { return List(type).slots(); }

std::vector<Routine> CoroutineManager::GetCoroutines() const {
    std::vector<Routine> all;
    for (const auto& list : _coroutines) all.insert(all.end(), list->slots().begin(), list->slots().end());
    return all;
}

// Slots emptied by a stop count until a pass has met them, so the total can exceed the number of
// routines that still run.
int CoroutineManager::totalRunNum() const {
    int n = 0;
    for (const auto& list : _coroutines) n += list->runNum();
    return n;
}

void CoroutineManager::Update() {
    // Pausing stops only the passes: a routine started meanwhile still takes its first step inside
    // Run and is then held until passes resume.
    if (!isPause) List(eType::Update).Run();
}

void CoroutineManager::LateUpdate() {
    if (!isPause) List(eType::LateUpdate).Run();
}

void CoroutineManager::FixedUpdate() {
    if (!isPause) List(eType::FixedUpdate).Run();
}

}  // namespace NUK
