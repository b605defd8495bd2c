/*
 * Checks the table of ignored layer pairs, first by reading it and then by its effect on bodies
 * over a floor. A spy on a body records its enter, stay and exit messages, and the body's height
 * tells whether the floor held it. Tests that change a pair in mid-contact first simulate until it
 * has entered and stayed, so that the exit has a contact to end.
 */
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"

using namespace hd;
using K = ContactSpy::eKind;

using LayerTest = PhysicsFixture;

TEST_F(LayerTest, MatrixIsSymmetricAndStartsClear) {
    for (int a = 0; a < 32; ++a)
        for (int b = 0; b < 32; ++b) ASSERT_FALSE(Physics::GetIgnoreLayerCollision(a, b));
    Physics::IgnoreLayerCollision(15, 21);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(21, 15));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(15, 21));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(15, 20));
    // Set as (15, 21) and cleared as (21, 15): either order must reach the same pair.
    Physics::IgnoreLayerCollision(21, 15, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(15, 21));
}

TEST_F(LayerTest, IgnoredPairNeverTouches) {
    Physics::IgnoreLayerCollision(kFloorLayer, 20);
    ContactSpy* floor_spy = Spy(CreateFloor());
    GameObject* runner = CreateCapsule("Runner", {0, 2, 0}, 20);
    ContactSpy* spy = Spy(runner);
    Simulate(1.0);
    EXPECT_TRUE(spy->Sequence().empty());
    EXPECT_TRUE(floor_spy->Sequence().empty());
    // A capsule held by the floor would rest at y = 1, so a height below -1 means it went through.
    EXPECT_LT(runner->transform()->position().y, -1.0f);
}

// How a touching pair comes to be ignored: by the matrix, or by the object changing layer.
class BecomesIgnoredTest : public PhysicsFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(BecomesIgnoredTest, TouchingPairEndsItsContactAndFallsThrough) {
    const bool by_layer_change = GetParam();
    // Has no effect at first, as the runner starts on layer 20; it matters only once the runner
    // moves to 21.
    Physics::IgnoreLayerCollision(kFloorLayer, 21);
    CreateFloor();
    GameObject* runner = CreateCapsule("Runner", {0, 1.0f, 0}, 20);
    ContactSpy* spy = Spy(runner);
    Simulate(0.5);
    ASSERT_EQ(spy->Sequence(), (std::vector<K>{K::Enter, K::Stay}));

    if (by_layer_change) runner->setLayer(21);
    else Physics::IgnoreLayerCollision(kFloorLayer, 20);
    // One step must be enough to deliver the exit, whichever way the pair came to be ignored.
    Step();
    EXPECT_EQ(spy->Sequence(), (std::vector<K>{K::Enter, K::Stay, K::Exit}));
    Simulate(1.0);
    EXPECT_EQ(spy->Count(K::Exit), 1);
    EXPECT_EQ(spy->Count(K::Enter), 1);
    EXPECT_LT(runner->transform()->position().y, -1.0f);
}

INSTANTIATE_TEST_SUITE_P(Ways, BecomesIgnoredTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "LayerChange" : "Matrix"); });

TEST_F(LayerTest, RestoredPairTouchesAgainWhileOverlapping) {
    CreateFloor();
    GameObject* ball = CreateSphere("Ball", {0, 0.5f, 0}, 0.5f, 20);
    ContactSpy* spy = Spy(ball);
    Simulate(0.5);
    Physics::IgnoreLayerCollision(kFloorLayer, 20);
    Step();
    ASSERT_EQ(spy->Sequence(), (std::vector<K>{K::Enter, K::Stay, K::Exit}));
    // Sunk a little into the floor; nothing moved the pair into the broadphase again.
    Physics::IgnoreLayerCollision(kFloorLayer, 20, false);
    Simulate(1.0);
    EXPECT_EQ(spy->Sequence(), (std::vector<K>{K::Enter, K::Stay, K::Exit, K::Enter, K::Stay}));
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
}

TEST_F(LayerTest, OutOfRangeLayersAreRejected) {
    Log::SetSink([](eLogLevel, std::string_view, std::string_view) {});
    Physics::IgnoreLayerCollision(32, 1);
    Physics::IgnoreLayerCollision(-1, 1);
    Log::SetSink(nullptr);
    // An index of 32 cut to five bits would become 0, so row 0 is where a missing range check
    // could leave a mark.
    for (int b = 0; b < 32; ++b) EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, b));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(32, 1));
}
