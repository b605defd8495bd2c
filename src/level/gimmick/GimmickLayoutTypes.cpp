/*
 * Binds the gimmick component classes to text names in the shared ComponentRegistry. Each name is
 * spelled exactly like its class, so renaming a class does not by itself change the name that
 * content refers to.
 */
#include "level/gimmick/GimmickLayoutTypes.h"

#include "level/gimmick/GimmickAllocation.h"
#include "level/gimmick/GimmickKinds.h"
#include "level/gimmick/GimmickManager.h"
#include "platform/content/ComponentRegistry.h"

void RegisterGimmickLayoutTypes() {
    hd::ComponentRegistry& registry = hd::ComponentRegistry::instance();
    registry.Register<GimmickManager>("GimmickManager", nullptr);
    registry.Register<GimmickAllocation>("GimmickAllocation", nullptr);
    // Kinds are registered one by one, so a new kind needs its own line here before its name can
    // be found.
    registry.Register<Gimmick_Jump>("Gimmick_Jump", nullptr);
    registry.Register<Gimmick_BoostJump>("Gimmick_BoostJump", nullptr);
    registry.Register<Gimmick_Invincible>("Gimmick_Invincible", nullptr);
    registry.Register<Gimmick_Invisible>("Gimmick_Invisible", nullptr);
    registry.Register<Gimmick_ShockWave>("Gimmick_ShockWave", nullptr);
    registry.Register<Gimmick_SpeedUp>("Gimmick_SpeedUp", nullptr);
    registry.Register<Gimmick_SpeedDown>("Gimmick_SpeedDown", nullptr);
    registry.Register<Gimmick_Thunder>("Gimmick_Thunder", nullptr);
}
