/*
 * Runs particle systems through simulated time and checks their particle counts, their playing and
 * alive states, and the values of single particles. The fixture's Burst helper builds a system
 * that fires once, so several tests know the exact count beforehand. Settings are changed after
 * the component is added but before the first frame, which is when a system that plays by itself
 * starts to emit. Playing and alive are separate states: emission can be over while particles
 * remain.
 */
#include "platform/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/core/GameObject.h"

using namespace hd;

namespace {

class ParticleSystemTest : public SceneFixture {
protected:
    ParticleSystem* Burst(const char* name, int count, float lifetime, Transform* parent = nullptr) {
        auto* ps = GameObject::Create(name, parent)->AddComponent<ParticleSystem>();
        ps->main.loop = false;
        ps->main.duration = 0.5f;
        ps->main.startLifetime = lifetime;
        // With no rate and no loop, the burst at time 0 is the only source, so the number of
        // particles born equals count.
        ps->emission.rateOverTime = 0.0f;
        ps->emission.bursts = {{0.0f, count}};
        return ps;
    }
};

TEST_F(ParticleSystemTest, BurstLivesItsLifetimeThenDies) {
    ParticleSystem* ps = Burst("Hit", 20, 1.0f);
    Frame();
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_TRUE(ps->IsAlive());
    Simulate(0.5);
    EXPECT_FALSE(ps->isPlaying()) << "a single cycle of 0.5 s is over";
    EXPECT_TRUE(ps->IsAlive()) << "its particles still live";
    // Together with the earlier 0.5 s this passes the lifetime of 1 s.
    Simulate(0.6);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, EmitsAtItsRateAndLoops) {
    auto* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    ps->main.duration = 1.0f;
    // No particle can die within the 2 s simulated, so the count equals the number emitted.
    ps->main.startLifetime = 100.0f;
    ps->emission.rateOverTime = 12.0f;
    ps->emission.bursts = {{0.5f, 5}};
    Simulate(2.0);  // two cycles: 24 by rate and the burst twice
    EXPECT_NEAR(ps->particleCount(), 24 + 10, 1);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, StopEmittingLetsParticlesDieAndStopAndClearEndsAtOnce) {
    struct Case {
        eParticleStop stop;
        bool alive_after_stop;
    } cases[] = {{eParticleStop::StopEmitting, true}, {eParticleStop::StopEmittingAndClear, false}};
    for (const Case& c : cases) {
        auto* ps = GameObject::Create("Aura")->AddComponent<ParticleSystem>();
        ps->main.startLifetime = 1.0f;
        ps->emission.rateOverTime = 30.0f;
        Simulate(0.5);
        const int before = ps->particleCount();
        // Half a second at 30 per second should give about 15 particles; with none, the checks
        // after the stop would prove nothing.
        ASSERT_GT(before, 0);
        ps->Stop(true, c.stop);
        EXPECT_FALSE(ps->isPlaying());
        EXPECT_EQ(ps->IsAlive(), c.alive_after_stop);
        Frame();
        EXPECT_LE(ps->particleCount(), before) << "no new particles";
        Simulate(1.1);
        EXPECT_FALSE(ps->IsAlive());
        // Destruction waits for the end of a frame, so one is run before the next case adds its
        // own system.
        Destroy(ps->gameObject());
        Frame();
    }
}

TEST_F(ParticleSystemTest, PlayStopAndAliveReachTheChildren) {
    ParticleSystem* root = Burst("Effect", 0, 1.0f);
    // The root emits nothing itself and neither system starts alone, so whatever appears after
    // Play must have come through the call on the root.
    root->main.playOnAwake = false;
    ParticleSystem* child = Burst("Sparks", 8, 2.0f, root->transform());
    child->main.playOnAwake = false;
    Frame();
    EXPECT_FALSE(root->IsAlive());
    root->Play();
    Frame();
    EXPECT_EQ(child->particleCount(), 8);
    EXPECT_EQ(root->particleCount(), 0);
    // The 0.5 s emission cycle is over by now, but the child's particles last 2 s.
    Simulate(1.0);
    EXPECT_TRUE(root->IsAlive()) << "the child's particles keep the effect alive";
    EXPECT_FALSE(root->IsAlive(false));
    root->Clear();
    EXPECT_FALSE(root->IsAlive());
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheLifetime) {
    ParticleSystem* ps = Burst("Fade", 1, 2.0f);
    ps->main.startSize = 0.8f;
    ps->main.startColorMin = ps->main.startColorMax = Color(1, 1, 0.5f, 1);
    ps->sizeOverLifetime = {true, 1.0f, 0.0f};
    ps->colorOverLifetime = {true, Gradient(Color::white(), Color(1, 1, 1, 0))};
    ps->main.startSpeed = 3.0f;
    ps->velocityOverLifetime = {true, {0, 1, 0}};
    ps->shape.shape = eParticleShape::Point;
    ps->Play();
    // One second is half of the 2 s lifetime, so size is 0.8 * 0.5 = 0.4 and alpha is halfway from
    // 1 to 0. Blue stays at 0.5 because the start colour is multiplied by the gradient's 1. The
    // particle moves 3 * 1 along z from its start speed and 1 * 1 along y from the added velocity.
    ps->Simulate(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    EXPECT_FLOAT_EQ(p.size, 0.4f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    EXPECT_FLOAT_EQ(p.color.b, 0.5f);
    EXPECT_NEAR(p.position.z, 3.0f, 1e-4f) << "a point emitter fires along +z";
    EXPECT_NEAR(p.position.y, 1.0f, 1e-4f);
}

TEST_F(ParticleSystemTest, LocalParticlesMoveWithTheirObjectAndWorldOnesStay) {
    ParticleSystem* local = Burst("Local", 1, 10.0f);
    ParticleSystem* world = Burst("World", 1, 10.0f);
    world->main.simulationSpace = eParticleSpace::World;
    for (auto* ps : {local, world}) {
        ps->main.startSpeed = 0.0f;
        ps->shape.shape = eParticleShape::Point;
    }
    // The particles must be born before the objects move; otherwise the world one would start at x
    // = 5 and the two spaces couldn't be told apart.
    Frame();
    local->transform()->setPosition({5, 0, 0});
    world->transform()->setPosition({5, 0, 0});
    Frame();
    EXPECT_EQ(local->particles()[0].position, Vector3::zero()) << "relative to its object";
    EXPECT_EQ(world->particles()[0].position, Vector3::zero()) << "where it was born";
}

TEST_F(ParticleSystemTest, SameSeedGivesTheSameBurst) {
    ParticleSystem* a = Burst("A", 30, 5.0f);
    ParticleSystem* b = Burst("B", 30, 5.0f);
    // A point emitter would put all particles in the same place whatever the seed; a sphere
    // spreads them, so equal positions show equal random draws.
    for (auto* ps : {a, b}) ps->shape.shape = eParticleShape::Sphere;
    Simulate(0.5);
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
}

}  // namespace
