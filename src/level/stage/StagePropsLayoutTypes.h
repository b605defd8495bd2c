#pragma once

/// Registers the layout types of the stage's props (MapEnvironment, EnvironmentScenery,
/// Hellicopter, BlockText; docs/stage.md); called at boot before the resource pack loads.
void RegisterStagePropsLayoutTypes();
