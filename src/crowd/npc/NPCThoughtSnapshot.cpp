/*
 * Sizes, releases and fills the buffers of a thought step: opponents and thoughts share one
 * length, so an index means the same opponent in both, while gimmicks are appended up to a fixed
 * capacity.
 */
#include "crowd/npc/NPCThoughtSnapshot.h"

void NPCThoughtSnapshot::Allocate(int opponents, int gimmicks) {
    _opponents.Allocate(opponents);
    _thoughts.Allocate(opponents);
    _gimmicks.Allocate(gimmicks);
    _gimmick_count = 0;
}

void NPCThoughtSnapshot::Dispose() {
    _opponents.Dispose();
    _thoughts.Dispose();
    _gimmicks.Dispose();
    _gimmick_count = 0;
}

bool NPCThoughtSnapshot::AddGimmick(hd::Vector3 position, bool trigger_enabled) {
    if (_gimmick_count >= _gimmicks.Length()) return false;
    _gimmicks[_gimmick_count++] = {position, trigger_enabled};
    return true;
}
