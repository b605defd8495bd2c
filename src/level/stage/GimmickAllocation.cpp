/*
 * Reads the spawn point's z afresh from its transform on each call.
 */
#include "level/stage/GimmickAllocation.h"

#include "platform/core/Transform.h"

float GimmickAllocation::positionZ() const {
    return transform()->position().z;
}
