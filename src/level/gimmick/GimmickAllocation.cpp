/*
 * Turns a spawn point into at most one gimmick at its own position, with the enabled flag marking
 * it unspent.
 */
#include "level/gimmick/GimmickAllocation.h"

#include "level/gimmick/Gimmick_Base.h"
#include "platform/core/Transform.h"

float GimmickAllocation::positionZ() const {
    return transform()->position().z;
}

Gimmick_Base* GimmickAllocation::Spawn(int gimmick_id) {
    Gimmick_Base* gimmick = Gimmick_Base::Spawn(gimmick_id, transform(), transform()->position());
    if (gimmick) setEnabled(false);
    return gimmick;
}
