#pragma once

/// Registers the gimmick layer's layout types (GimmickManager, GimmickAllocation and the eight
/// kinds; docs/gimmick.md); called at boot before the resource pack and any stage load.
void RegisterGimmickLayoutTypes();
