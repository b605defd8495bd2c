#pragma once

/// Registers the stage's component types for layout files: StageController, CoinObject,
/// KeyObject, ThroughWall, GimmickAllocation and ZombieAllocation (docs/stages.md).
void RegisterStageLayoutTypes();
