#pragma once
#include "crowd/npc/NPCThoughtSnapshot.h"
#include "platform/core/Component.h"

/// What the thought system reads the race through and hands its decisions to. The opponent
/// manager fills it: each opponent runner its own slot (position, facing, state, the crowd's
/// nearest zombie direction, its style's weights), the manager the player's runner and the stage
/// controller's gimmick list and goal; each runner takes its thought back as its nearest gimmick
/// direction and move vector. Main thread, inside the physics step.
class NPCThoughtSource : public hd::Component {
public:
    /// The opponents the system thinks for; fixed while it is initialised with this source.
    virtual int ThoughtOpponentCount() const = 0;
    /// Fills the step's inputs; the snapshot's gimmick list is cleared before the call.
    virtual void FillThoughtSnapshot(NPCThoughtSnapshot& snapshot) = 0;
    /// Hands each opponent the thought of this step (snapshot.thought(k)).
    virtual void TakeThoughts(const NPCThoughtSnapshot& snapshot) = 0;
};
