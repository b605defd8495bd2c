/*
 * Builds the level's actors and hands them to the in-game screen: the player's runner, one
 * opponent for each layer in the NPC manager's list and, if its data can be read, the zombie crowd
 * with its goal show. Build keeps the opponents' and the crowd's wrappers in unique_ptrs and
 * passes only raw pointers on, so this component has to outlive the screen's use of them.
 */
#include "boot/RaceCast.h"

#include <vector>

#include "crowd/npc/NPCManager.h"
#include "crowd/npc/NonPlayerCharacter.h"
#include "crowd/zombie/VertexAnimationData.h"
#include "crowd/zombie/ZombieGoalProduction.h"
#include "crowd/zombie/ZombieManager.h"
#include "crowd/zombie/ZombieModel.h"
#include "crowd/zombie/ZombieVariants.h"
#include "level/driver/Menu_InGame.h"
#include "level/runner/PlayerCharacter.h"
#include "level/runner/RunnerBody.h"
#include "level/settings/GameConstant.h"
#include "platform/app/EventLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

using eLayer = GameConstant::eLayer;

// Returns null if the bake or the looks cannot be read, and Build then goes on without zombies.
// Should both fail, only the bake's error is reported.
std::shared_ptr<const ZombieModel> LoadZombieModel() {
    auto bake = VertexAnimationData::Load();
    auto variants = ZombieVariants::Load();
    if (!bake || !variants) {
        const std::string why = !bake ? bake.error() : variants.error();
        hd::Log::Error("Boot", "the zombie crowd is left out: {}", why);
        hd::EventLog::Emit("error", {{"source", "zombies"}, {"reason", why}});
        return nullptr;
    }
    const auto looks = variants.value().Looks();
    return ZombieModel::Create(bake.value(), looks);
}

// The goal show's zombies: walkers and both kinds of runners in turn.
std::vector<ZombiePlacement> GoalShowZombies() {
    std::vector<ZombiePlacement> zombies(RaceCast::kGoalShowZombies);
    // The kind cycles 0, 1, 2, so the 40 placements come out as 14 of kind 0 and 13 each of kinds
    // 1 and 2.
    for (size_t i = 0; i < zombies.size(); ++i) zombies[i].is_runner = static_cast<int>(i % 3);
    return zombies;
}

}  // namespace

void RaceCast::Build(Menu_InGame& ingame, IInGameScreens* screens) {
    hd::GameObject* body = RunnerBody::Create("PlayerCharacter", {}, static_cast<int>(eLayer::Player1));
    _player = body->AddComponent<PlayerCharacter>();

    hd::GameObject* npcs = hd::GameObject::Create("NPCManager");
    for (int layer : NPCManager::layer_index_list)
        RunnerBody::Create("NPC" + std::to_string(layer), {}, layer, npcs->transform())
            ->AddComponent<NonPlayerCharacter>();
    _npcs = std::make_unique<InGameNpcs>(npcs->AddComponent<NPCManager>());

    if (std::shared_ptr<const ZombieModel> model = LoadZombieModel()) {
        auto* crowd = hd::GameObject::Create("ZombieManager")->AddComponent<ZombieManager>();
        crowd->Initialize(nullptr, model, kGoalShowZombies);
        auto* goal_show = hd::GameObject::Create("ZombieGoalProduction")->AddComponent<ZombieGoalProduction>();
        goal_show->Populate(*crowd, GoalShowZombies());
        goal_show->TearDown();
        _crowd = std::make_unique<InGameCrowd>(crowd, goal_show);
    }
    ingame.SetPlayer(_player.get());
    // _crowd is still null here if the model could not be loaded, so the screen has to accept a
    // null crowd.
    ingame.SetSystems(_npcs.get(), _crowd.get(), screens);
}
