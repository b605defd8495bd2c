/*
 * Forwards low-wall switching to the runner itself, and keeps a cloned wall's collider references
 * in step with the clone.
 */
#include "level/stage/ThroughWall.h"

#include "level/runner/Character.h"
#include "platform/core/CloneMap.h"
#include "platform/physics/BoxCollider.h"

void ThroughWall::SetActivateWall(Character& character, bool is_activate) {
    character.SetActivateLowWalls(is_activate);
}

// Both references must be listed here; one left out would not be remapped for the copy.
void ThroughWall::OnCloned(const hd::CloneMap& map) {
    map.Remap(_box_collider);
    map.Remap(_through_collider);
}
