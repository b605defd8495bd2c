/*
 * Checks that a particle system placed on a canvas is drawn as widget quads. The UI component
 * takes over the particle system on its own object, steps it as frames run and turns the live
 * particles into a mesh of six vertices each.
 */
#include "platform/ui/UIParticle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

class UIParticleTest : public SceneFixture {};

TEST_F(UIParticleTest, ParticlesDrawAsWidgetQuadsAndLeaveThe3DPass) {
    auto* canvas = hd::GameObject::Create("Canvas")->AddComponent<hd::Canvas>();
    auto* go = hd::GameObject::Create("Sparkles", canvas->transform());
    go->UseTransform<hd::RectTransform>();
    auto* ps = go->AddComponent<hd::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.startSpeed = {100.0f};
    ps->main.startSize = {20.0f};
    ps->main.startLifetime = {1.0f};
    ps->shape.shape = hd::eParticleShape::Sphere;
    ps->emission.enabled = false;  // only the burst below
    auto* ui = go->AddComponent<hd::UIParticle>();
    EXPECT_EQ(ui->system(), ps);
    // Adding the UI component switches the particle system off and takes it out of the active
    // list, so it is not drawn a second time in the 3D pass.
    EXPECT_FALSE(ps->enabled());
    EXPECT_EQ(std::count(hd::ParticleSystem::active().begin(), hd::ParticleSystem::active().end(), ps), 0);

    ps->Emit(8);
    // A copy, not a reference, because the frames below change the mesh it is compared with.
    const hd::UIMesh first = ui->mesh();
    ASSERT_EQ(first.size(), 8u * 6u);
    EXPECT_FLOAT_EQ(first[1].position.x - first[0].position.x, 20.0f);  // startSize in canvas units
    Frame(3);
    const hd::UIMesh& later = ui->mesh();
    ASSERT_EQ(later.size(), 8u * 6u);
    EXPECT_NE(later[0].position, first[0].position) << "the widget steps the simulation";
    // Longer than the lifetime of 1 second, and with emission off no new particles replace the
    // burst.
    Simulate(1.5);
    EXPECT_TRUE(ui->mesh().empty()) << "dead particles leave the mesh";
}

}  // namespace
