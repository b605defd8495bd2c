// The clingers of each runner slot, gathered from a step's snapshots in index order.
#include "crowd/zombie/ClingerIndex.h"

#include <gtest/gtest.h>

#include <vector>

#include "level/settings/GameConstant.h"

using Z = GameConstant::eZombie;

TEST(ClingerIndexTest, EachSlotsClingersInIndexOrder) {
    // (state, slot) per zombie: clingers of slots 2, 0, 2, 3 and one of a slot past the four.
    const std::pair<std::uint8_t, std::uint8_t> crowd[] = {
        {Z::FOLLOW, 2},       {Z::ATTACK_CLING, 2}, {Z::ATTACK_CLING, 0}, {Z::ATTACK, 0},
        {Z::ATTACK_CLING, 2}, {Z::ATTACK_CLING, 9}, {Z::DAMAGE, 1},       {Z::ATTACK_CLING, 3}};
    std::vector<ZombieStatus> snapshots;
    for (auto [state, slot] : crowd) {
        ZombieStatus z;
        z.state = state;
        z.target_character_index = slot;
        snapshots.push_back(z);
    }
    std::vector<int> buffer(snapshots.size(), -1);
    const ClingerIndex index = ClingerIndex::Gather(snapshots, buffer);
    auto of = [&](int slot) {
        const auto list = index.Of(slot);
        return std::vector<int>(list.begin(), list.end());
    };
    EXPECT_EQ(of(0), std::vector<int>{2});
    EXPECT_TRUE(of(1).empty());
    EXPECT_EQ(of(2), (std::vector<int>{1, 4}));
    EXPECT_EQ(of(3), std::vector<int>{7});
    EXPECT_TRUE(of(4).empty());
    EXPECT_TRUE(of(-1).empty());
    EXPECT_EQ(index.zombies.size(), 4u);
    EXPECT_TRUE(ClingerIndex::Gather({}, {}).zombies.empty());
}
