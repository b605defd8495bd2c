#pragma once

/// Registers the effect layer's layout types ("EffectSprite": texture, color, size, blend,
/// billboard); called at boot before any effect prefab is loaded.
void RegisterEffectLayoutTypes();
