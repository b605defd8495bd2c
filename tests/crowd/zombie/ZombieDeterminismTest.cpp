// A 500-zombie race played twice with the same seed and once on another number of workers: every
// zombie's final state is the same to the bit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "CrowdFixture.h"

namespace {

using hd::Vector3;
using Action = GameConstant::eZombieAction;

// One zombie's end of the race, field by field (no padding to compare), compared by their bits.
struct Final {
    // The floats hold position, rotation, velocity, timer, home and the rigidbody's velocity; the
    // ints hold state, targets, flags, waypoint count and whether the object is active. Collecting
    // them by hand keeps padding out of the comparison.
    std::vector<float> floats;
    std::vector<int> ints;
    // The sizes are compared first so that memcmp cannot read past the shorter vector. Comparing
    // bytes is stricter than ==: 0.0f and -0.0f differ here, while two NaNs with the same bits
    // match.
    bool operator==(const Final& o) const {
        return floats.size() == o.floats.size() && ints == o.ints &&
               std::memcmp(floats.data(), o.floats.data(), floats.size() * sizeof(float)) == 0;
    }
};

class ZombieDeterminismTest : public CrowdFixture {
protected:
    // Four runners dash through a field of 500 zombies of every kind, tapping now and then.
    std::vector<Final> Race(hd::JobSystem& pool) {
        // Each run needs a new world, and SetUp makes a new ZombieManager, so the pool has to be
        // handed over after the restart.
        Restart();
        crowd().SetJobSystem(&pool);
        Floor({0, -0.5f, 0}, {40, 1, 60});
        Wall({-8, 1, 5}, {6, 2, 1});
        Wall({9, 1, 12}, {4, 2, 1});
        std::vector<Character*> runners;
        std::vector<ScriptedRunner*> scripted;
        for (int i = 0; i < 4; ++i) {
            auto* r = CreateRunner({-6.0f + 4.0f * i, 0, -26}, kLayer(Layer::Player1) + i, {}, false);
            r->move = true;
            runners.push_back(r);
            scripted.push_back(r);
        }
        // The stream is seeded anew in each call and drawn from in a fixed order, so every run
        // gets the same field. Adding or moving a draw changes all the placements after it.
        hd::RandomStream place(77);
        std::vector<ZombiePlacement> placements;
        for (int i = 0; i < 500; ++i) {
            ZombiePlacement p;
            // A braced list is evaluated left to right, so x is drawn before z on any compiler.
            // The ranges stay inside the floor, which reaches 20 to each side and 30 fore and aft.
            p.position = {place.Range(-19.0f, 19.0f), 0.0f, place.Range(-22.0f, 29.0f)};
            p.rotation = hd::Quaternion::Euler(0, place.Range(0.0f, 360.0f), 0);
            p.is_runner = place.Range(0, 3);
            p.speed = place.Range(2.0f, 4.5f);
            p.range = place.Range(4.0f, 12.0f);
            p.cling_power = place.Range(0.05f, 0.3f);
            const int kind = place.Range(0, 4);
            if (kind == 1) p.action_type = Action::BackToPosition;
            if (kind == 2) {
                p.action_type = Action::WalkAround;
                p.target_positions = {p.position + Vector3{3, 0, 0}, p.position + Vector3{0, 0, 3}};
            }
            if (kind == 3) p.action_type = Action::NotThrown;
            placements.push_back(p);
        }
        const std::vector<Zombie*> zombies = Place(placements);
        Start(runners);
        for (int second = 0; second < 4; ++second) {
            // The taps are topped up before each simulated second, so shaking off goes on through
            // all four seconds.
            for (ScriptedRunner* r : scripted) r->detach_actions = 10;
            Simulate(1.0);
        }
        std::vector<Final> out;
        for (Zombie* z : zombies) {
            const ZombieStatus& s = z->GetState();
            const Vector3 v = z->rigidbody()->velocity();
            // The state must stay the first int, because the test reads ints[0] to count who moved
            // and who clung.
            out.push_back({{s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y,
                            s.rotation.z, s.rotation.w, s.velocity.x, s.velocity.y, s.velocity.z, s.time,
                            s.defaultPosition.x, s.defaultPosition.y, s.defaultPosition.z, v.x, v.y, v.z},
                           {s.state, s.target_character_index, s.target_zombie_index, s.actionType,
                            s.walkAroundIndex, z->gameObject()->activeSelf()}});
        }
        return out;
    }
};

TEST_F(ZombieDeterminismTest, ARaceEndsTheSameOnAnyNumberOfWorkers) {
    hd::JobSystem four(3), one(0);
    const std::vector<Final> first = Race(four);
    const std::vector<Final> again = Race(four);
    const std::vector<Final> alone = Race(one);
    ASSERT_EQ(first.size(), 500u);
    // The race did something: zombies chased, clung and fell, not all stood still.
    int moved = 0, clung = 0;
    // Identical results would prove nothing if the crowd had stood still, so the end states must
    // show both movement and clinging.
    for (const Final& f : first) {
        moved += f.ints[0] != GameConstant::eZombie::IDLE;
        clung += f.ints[0] == GameConstant::eZombie::ATTACK_CLING;
    }
    EXPECT_GT(moved, 20);
    EXPECT_GT(clung, 0);
    // The assertion stops at the first zombie that differs, since one divergence can spread to
    // many others.
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], again[i]) << "zombie " << i << " differs between two runs";
        ASSERT_EQ(first[i], alone[i]) << "zombie " << i << " differs on one thread";
    }
}

}  // namespace
