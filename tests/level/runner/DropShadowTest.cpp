// The blob shadow lies where the main light's ray through the runner meets the ground, and hides
// while there is no light that falls downwards.
#include <gtest/gtest.h>

#include <cmath>

#include "RigFixture.h"
#include "level/runner/CharacterDropShadow.h"
#include "level/runner/CharacterRagdollAnimatorController.h"
#include "platform/render/Renderer.h"

namespace {

class DropShadowTest : public RigFixture {
protected:
    void SetUp() override {
        RigFixture::SetUp();
        runner = hd::GameObject::Create("Runner");
        runner->transform()->setPosition({2, 3, 5});
        shadow = LoadRig(runner->transform())->transform()->Find("Shadow");
        renderer = shadow->gameObject()->GetComponent<hd::MeshRenderer>();
    }
    hd::GameObject* Light(hd::Vector3 euler) {
        hd::GameObject* light = hd::GameObject::Create("Directional Light");
        light->transform()->setEulerAngles(euler);
        return light;
    }
    static bool Finite(hd::Vector3 v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    hd::GameObject* runner = nullptr;
    hd::Transform* shadow = nullptr;
    hd::MeshRenderer* renderer = nullptr;
};

TEST_F(DropShadowTest, TheShadowLiesWhereTheLightsRayMeetsTheGround) {
    hd::GameObject* light = Light({50, 30, 0});
    Frame();
    const hd::Vector3 l = light->transform()->forward();
    const hd::Vector3 p = runner->transform()->position();
    const hd::Vector3 expected = p + l * (p.y / -l.y - 0.1f);
    EXPECT_LT((shadow->position() - expected).magnitude(), 1e-4f);
    EXPECT_NEAR(shadow->position().y, -0.1f * l.y, 1e-4f);  // just above the ground
    EXPECT_EQ(shadow->rotation(), CharacterDropShadow::NoRotate());
    EXPECT_TRUE(renderer->enabled());
    // The direction is shared and kept: turning the light later changes nothing.
    light->transform()->setEulerAngles({80, 0, 0});
    runner->transform()->setPosition({0, 1, 0});
    Frame();
    EXPECT_EQ(CharacterDropShadow::lightDirection(), l);
    EXPECT_LT((shadow->position() - (hd::Vector3{0, 1, 0} + l * (1 / -l.y - 0.1f))).magnitude(), 1e-4f);
}

TEST_F(DropShadowTest, WithoutALightTheShadowHidesWhereItWas) {
    const hd::Vector3 before = shadow->position();
    Frame(3);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_EQ(shadow->position(), before);
    EXPECT_EQ(CharacterDropShadow::lightDirection(), hd::Vector3::zero());
}

// Lights that do not clearly fall downwards would put the shadow far off, above the runner or at
// an infinite distance.
class DropShadowLightTest : public DropShadowTest, public ::testing::WithParamInterface<float> {};

TEST_P(DropShadowLightTest, AFlatOrRisingLightCastsNoShadow) {
    Light({GetParam(), 20, 0});
    Frame();
    EXPECT_FALSE(renderer->enabled());
    EXPECT_TRUE(Finite(shadow->position()));
}

// Pitch in degrees: level, shining upwards, barely down (sin 3 degrees < 0.1).
INSTANTIATE_TEST_SUITE_P(Pitches, DropShadowLightTest, ::testing::Values(0.0f, -40.0f, 3.0f));

TEST_F(DropShadowTest, ALightFoundLaterShowsTheShadow) {
    Frame();
    EXPECT_FALSE(renderer->enabled());
    Light({60, 0, 0});
    Frame();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_NEAR(shadow->position().y, 0.1f * std::sin(60 * 3.14159265f / 180), 1e-4f);
}

TEST_F(DropShadowTest, APreviewHasNoShadowAndTheRaceGivesItBack) {
    Light({60, 0, 0});
    auto* rig = shadow->parent()->gameObject()->GetComponent<CharacterRagdollAnimatorController>();
    hd::GameObject* preview = hd::GameObject::Create("Preview");
    preview->transform()->setPosition({0, 10, 0});
    rig->SetupUI(preview->transform(), hd::Vector3::zero(), {0, 180, 0}, {100, 100, 100},
                 GameConstant::eLayer::UI);
    Frame();
    EXPECT_FALSE(renderer->enabled());
    rig->SetupPlayable(runner->transform(), 20);
    Frame();
    EXPECT_TRUE(renderer->enabled());
    EXPECT_NEAR(shadow->position().y, 0.1f * std::sin(60 * 3.14159265f / 180), 1e-4f);
}

}  // namespace
