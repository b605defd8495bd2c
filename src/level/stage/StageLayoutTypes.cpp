/*
 * Teaches the component registry how to fill stage components from layout files. Registration
 * pairs a type name with a reader function, and that reader copies layout keys into the public
 * fields of the component it is given. Values out of range are reported through Fail under the key
 * they came from. References to other objects arrive through small callbacks that store the
 * pointer in the component.
 */
#include "level/stage/StageLayoutTypes.h"

#include <string>
#include <vector>

#include "level/gimmick/GimmickLayoutTypes.h"
#include "level/settings/GameConstant.h"
#include "level/stage/CoinObject.h"
#include "level/stage/KeyObject.h"
#include "level/stage/StageController.h"
#include "level/stage/ThroughWall.h"
#include "level/stage/ZombieAllocation.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"

namespace {

using eAction = GameConstant::eZombieAction;

void ReadController(StageController& c, hd::LayoutReader& r) {
    // The range is checked only when Read returns true, so the component's default is left alone
    // when the key gives nothing.
    if (r.Read("environmentId", c._environtment_id) && c._environtment_id < 1)
        r.Fail("environmentId", "environments are numbered from 1");
    r.ReadRef<hd::Transform>("playerStart", [&c](hd::Transform* t) { c._player_start_potision = t; });
    r.ReadRefs<hd::Transform>("npcStarts", [&c](std::vector<hd::Transform*> found) {
        c._npc_start_potision.assign(found.begin(), found.end());
    });
    r.ReadRef<hd::Transform>("start", [&c](hd::Transform* t) { c._start_transform = t; });
    r.ReadRef<hd::Transform>("goal", [&c](hd::Transform* t) { c._goal_transform = t; });
    r.Read("productionStartOffset", c._production_start_offset);
    r.Read("productionGoalOffset", c._production_goal_offset);
}

void ReadThroughWall(ThroughWall& w, hd::LayoutReader& r) {
    // Both colliders are mandatory: a ReadRef that returns false becomes a failure here, whereas
    // the controller's references above are read without checking the result.
    if (!r.ReadRef<hd::BoxCollider>("boxCollider", [&w](hd::BoxCollider* c) { w._box_collider = c; }))
        r.Fail("boxCollider", "a low wall names its own collider");
    if (!r.ReadRef<hd::Collider>("throughCollider", [&w](hd::Collider* c) { w._through_collider = c; }))
        r.Fail("throughCollider", "a low wall names the trigger of its far side");
}

// The test is written as !(value > 0) and not value <= 0 so that NaN is refused along with zero
// and negatives.
void ReadPositive(hd::LayoutReader& r, const char* key, float& value) {
    if (r.Read(key, value) && !(value > 0.0f)) r.Fail(key, "must be above 0");
}

void ReadZombie(ZombieAllocation& z, hd::LayoutReader& r) {
    std::vector<std::string> actions;
    if (r.Read("actions", actions)) {
        // A given list replaces the flags and does not add to them: ["WalkAround", "NotThrown"]
        // yields Normal | WalkAround | NotThrown, and an empty list yields plain Normal. Repeating
        // a name changes nothing, because the bits are OR-ed in.
        z._action_type = eAction::Normal;
        for (const std::string& a : actions) {
            if (a == "BackToPosition")
                z._action_type |= eAction::BackToPosition;
            else if (a == "WalkAround")
                z._action_type |= eAction::WalkAround;
            else if (a == "NotThrown")
                z._action_type |= eAction::NotThrown;
            else
                r.Fail("actions",
                       "unknown action \"" + a + "\" (expected BackToPosition, WalkAround or NotThrown)");
        }
    }
    // Layout files are held to 0, 1 or 2, which is stricter than the field itself, where negative
    // values also mean walking.
    if (r.Read("runner", z._is_runner) && (z._is_runner < 0 || z._is_runner > 2))
        r.Fail("runner", "0 (walks), 1 or 2 (runs)");
    ReadPositive(r, "speed", z._speed);
    ReadPositive(r, "range", z._range);
    ReadPositive(r, "attackRange", z._attack_range);
    ReadPositive(r, "clingPower", z._cling_power);
    ReadPositive(r, "decelerationValue", z._deceleration_value);
    r.Read("waypoints", z.targetPositions);
}

}  // namespace

void RegisterStageLayoutTypes() {
    RegisterGimmickLayoutTypes();  // stages name the spawner and its points
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<StageController>("StageController", ReadController);
    // Coins and keys have no reader function, so no keys of their own are read for them here.
    registry.Register<CoinObject>("CoinObject", nullptr);
    registry.Register<KeyObject>("KeyObject", nullptr);
    registry.Register<ThroughWall>("ThroughWall", ReadThroughWall);
    registry.Register<ZombieAllocation>("ZombieAllocation", ReadZombie);
}
