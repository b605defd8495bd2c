#pragma once
#include "platform/core/Component.h"

/// A gimmick spawn point of a stage. Enabled when the stage is loaded; the gimmick manager spawns
/// at most one gimmick here and then disables it.
class GimmickAllocation final : public hd::ComponentT<GimmickAllocation> {
public:
    /// The point's world z (the course runs along +z).
    float positionZ() const;
};
