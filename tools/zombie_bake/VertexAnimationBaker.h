#pragma once
#include "crowd/zombie/VertexAnimationData.h"
#include "platform/core/GameObject.h"
#include "platform/io/Result.h"

/// Poses a rigid-part body (MeshPart objects below `rig`, a ClipPlayer on it holding the clips) at
/// every baked frame of every clip and records, in the rig's space, each body vertex's position and
/// normal and each hull vertex's position and smoothed normal. Frame k of a clip of length L shows clip time k * L / F, so its last row is the
/// clip's end. The rig is left in its rest pose. Main-thread only (it moves scene objects).
hd::Result<VertexAnimationData> BakeVertexAnimation(hd::GameObject& rig);
