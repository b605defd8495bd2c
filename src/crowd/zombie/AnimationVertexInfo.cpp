/*
 * Finds clips by linear search; the result points into `motion`.
 */
#include "crowd/zombie/AnimationVertexInfo.h"

const AnimationVertexInfo::Motion* AnimationVertexInfo::FindMotion(std::string_view name) const {
    for (const Motion& m : motion)
        if (m.name == name) return &m;
    return nullptr;
}
