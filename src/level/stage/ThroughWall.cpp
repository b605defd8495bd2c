#include "level/stage/ThroughWall.h"

#include "level/settings/GameConstant.h"
#include "platform/core/CloneMap.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"

void ThroughWall::SetActivateWall(int character_layer, bool is_activate) {
    hd::Physics::IgnoreLayerCollision(static_cast<int>(GameConstant::eLayer::ThroughWall), character_layer,
                                      !is_activate);
}

void ThroughWall::OnCloned(const hd::CloneMap& map) {
    map.Remap(_box_collider);
    map.Remap(_through_collider);
}
