#pragma once

/// Registers the stage's component types for layout files: StageController, CoinObject,
/// KeyObject, ThroughWall and ZombieAllocation, and the gimmick layer's types that stages name
/// (docs/stages.md).
void RegisterStageLayoutTypes();
