#include "crowd/zombie/ZombieGoalProduction.h"

#include "crowd/zombie/ZombieManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"

void ZombieGoalProduction::Populate(ZombieManager& crowd, std::span<const ZombiePlacement> zombies) {
    for (const ZombiePlacement& p : zombies) _zombies.emplace_back(crowd.CreateZombie(transform(), p));
}

void ZombieGoalProduction::Setup(const hd::Transform* goal_transform) {
    // A uniform shuffle, not a sort with a comparator that answers at random: that is no ordering,
    // and a sort may read outside the list with one.
    GoalShowLayout::Shuffle(std::span<hd::Ref<Zombie>>(_zombies), hd::Random::stream());
    if (goal_transform) transform()->setPosition(goal_transform->position());
    gameObject()->SetActive(false);
    const GoalShowLayout arcs = layout();
    int i = 0;
    for (const hd::Ref<Zombie>& z : _zombies)
        if (Zombie* zombie = z.get()) zombie->SetupForGoalProduction(arcs.LocalPosition(i++));
}

void ZombieGoalProduction::PlayGoalProduction() {
    gameObject()->SetActive(true);
}

void ZombieGoalProduction::TearDown() {
    gameObject()->SetActive(false);
}

std::vector<Zombie*> ZombieGoalProduction::GetZombieList() const {
    std::vector<Zombie*> out;
    out.reserve(_zombies.size());
    for (const hd::Ref<Zombie>& z : _zombies)
        if (Zombie* zombie = z.get()) out.push_back(zombie);
    return out;
}
