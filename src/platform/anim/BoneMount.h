#pragma once
#include <string>

#include "platform/core/Component.h"

namespace hd {

/// Hangs its object on a bone of the rig it was added to: when read from a layout, the object moves
/// under the first descendant of its parent named `bone`, keeping its local placement. A skin prefab
/// adds an accessory (a cap on "Head") next to its base body's bones this way. Main-thread only.
class BoneMount final : public ComponentT<BoneMount> {
public:
    std::string bone;

    /// Moves the object; false when its parent has no such bone.
    bool Mount();
};

}  // namespace hd
