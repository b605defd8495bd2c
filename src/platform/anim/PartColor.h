#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

namespace hd {

/// A variant's colour for one material slot of the rig it is put on: when read from a layout, every
/// MeshPart below its object whose material slot is `material` takes `color`. A skin prefab thus
/// recolours its base body without repeating it. Main-thread only.
class PartColor final : public ComponentT<PartColor> {
public:
    std::string material;
    Color color = Color::white();

    /// Recolours the parts below; returns how many it changed.
    int Apply();
};

}  // namespace hd
