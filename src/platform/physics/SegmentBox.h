#pragma once
#include "platform/math/Vector3.h"

namespace hd {

/// The parameter in [0, 1] of the point of segment a + t (b - a) nearest to the box of the given
/// half extents centred at the origin, and that point's squared distance to the box.
float SegmentBoxClosest(Vector3 a, Vector3 b, Vector3 half, float& dist2);

}  // namespace hd
