#pragma once
#include "platform/core/Component.h"

class Gimmick_Base;

/// A spawn point of a stage, below its GimmickManager. Enabled when the stage loads, it spawns at
/// most one gimmick per stage instance: spawning disables it. Main-thread only.
class GimmickAllocation final : public hd::ComponentT<GimmickAllocation> {
public:
    /// Its world z (the course runs towards +z).
    float positionZ() const;
    /// Spawns kind `gimmick_id` here, under this point, and disables the point; null (the point
    /// stays enabled) when the kind has no prefab.
    Gimmick_Base* Spawn(int gimmick_id);
};
