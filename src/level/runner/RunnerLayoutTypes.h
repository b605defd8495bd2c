#pragma once

/// Registers the runner layer's layout types (CharacterRagdollAnimatorController,
/// CharacterChainHit, CharacterDropShadow; docs/runner.md); called at boot before any rig loads.
void RegisterRunnerLayoutTypes();
