/*
 * Checks that setting the colour reaches a directional light already in the scene, and that a
 * light is created when there is none. Each test builds its scene before the first SetColor call.
 */
#include "level/camera/MainLightController.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/core/GameObject.h"
#include "platform/render/Light.h"

namespace {

using MainLightControllerTest = SceneFixture;

TEST_F(MainLightControllerTest, ColoursTheScenesDirectionalLight) {
    hd::GameObject* sun = hd::GameObject::Create("Directional Light");
    hd::Light* light = sun->AddComponent<hd::Light>();
    MainLightController::instance()->SetColor(hd::Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(light->color, hd::Color(1.0f, 0.5f, 0.25f, 1.0f));
    // The light made by the test is still the main one, so the colour was not put on a second
    // light.
    EXPECT_EQ(hd::Light::main(), light);
}

// Without one it makes the light, under the name the runners' blob shadows look for, shining down.
TEST_F(MainLightControllerTest, MakesTheLightWhenTheSceneHasNone) {
    MainLightController::instance()->SetColor(hd::Color::red());
    hd::GameObject* sun = hd::GameObject::Find("Directional Light");
    ASSERT_NE(sun, nullptr);
    ASSERT_NE(sun->GetComponent<hd::Light>(), nullptr);
    EXPECT_EQ(sun->GetComponent<hd::Light>()->color, hd::Color::red());
    // A forward y below -0.5 means the light points more than 30 degrees below the horizon.
    EXPECT_LT(sun->transform()->forward().y, -0.5f);
}

}  // namespace
