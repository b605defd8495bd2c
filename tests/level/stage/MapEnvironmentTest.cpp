/*
 * Checks that showing a numbered map environment switches the sky, light, music and scenery
 * together, and that asking for the same or an unknown one leaves the scene as it was. Each test
 * calls the static Setup, lets a frame pass where the result needs it, then rents the environment
 * by its asset name and compares it with the global state it should have changed: the render
 * settings' skybox, the main light's colour and the track playing. The pack and the sound manager
 * come from the fixture.
 */
#include "level/stage/MapEnvironment.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "StagePropsFixture.h"
#include "level/camera/MainLightController.h"
#include "level/settings/GameConstant.h"
#include "platform/core/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

namespace {

class MapEnvironmentTest : public StagePropsFixture {
protected:
    // Renting by name must give the very object that Setup shows, since the tests compare this
    // pointer with current().
    MapEnvironment* Environment(int e) { return pack->Rent<MapEnvironment>(MapEnvironment::AssetName(e)); }
    static hd::Color LightColor() { return MainLightController::instance()->light()->color; }
};

TEST_F(MapEnvironmentTest, NamesHaveTwoDigits) {
    EXPECT_EQ(MapEnvironment::AssetName(1), "MapEnvironment_01");
    EXPECT_EQ(MapEnvironment::AssetName(12), "MapEnvironment_12");
}

TEST_F(MapEnvironmentTest, EachEnvironmentBringsItsSkyLightMusicAndSceneryAndHidesTheOneBefore) {
    for (int e = 1; e <= kEnvironments; ++e) {
        MapEnvironment::Setup(e);
        Frame();
        MapEnvironment* env = Environment(e);
        ASSERT_NE(env, nullptr) << e;
        EXPECT_EQ(MapEnvironment::current(), env);
        EXPECT_TRUE(env->gameObject()->activeInHierarchy());
        EXPECT_EQ(hd::RenderSettings::skybox, env->_sky_material);
        EXPECT_EQ(LightColor(), env->_shadow_color);
        EXPECT_TRUE(sound->IsPlayingBGM(env->_bgm_id)) << e;
        EXPECT_NE(env->transform()->Find("Props"), nullptr) << "scenery built when first shown";
        // The environment before is checked while its successor is on show, so this covers the
        // hiding as well as the showing. Environment 1 has none before it.
        if (e > 1) {
            EXPECT_FALSE(Environment(e - 1)->gameObject()->activeInHierarchy());
        }
    }
}

// A runner that falls off the course comes back at the respawn height: the scenery ground must lie
// below its whole body there, or the fall shows it sinking through the ground first.
TEST_F(MapEnvironmentTest, TheSceneryGroundLiesBelowWhereAFallingRunnerComesBack) {
    const float respawn = static_cast<float>(GameConstant::settings().RespawnHeight);
    constexpr float kRunnerHeight = 2.0f;
    for (int e = 1; e <= kEnvironments; ++e) {
        MapEnvironment::Setup(e);
        Frame();
        hd::Transform* ground = Environment(e)->transform()->Find("Ground");
        ASSERT_NE(ground, nullptr) << e;
        const auto mesh = ground->gameObject()->GetComponent<hd::MeshFilter>()->sharedMesh;
        ASSERT_NE(mesh, nullptr) << e;
        // The upper corner of the mesh's bounds, moved into world space, gives the highest point
        // of the ground as long as the ground is not tilted or flipped.
        const float top = ground->TransformPoint(mesh->bounds().max()).y;
        EXPECT_LT(top, respawn - kRunnerHeight) << "environment " << e;
    }
}

TEST_F(MapEnvironmentTest, TheShippedEnvironmentsDifferInSkyLightAndMusic) {
    std::set<std::tuple<float, float, float>> skies, lights;
    std::set<int> tracks;
    for (int e = 1; e <= kEnvironments; ++e) {
        MapEnvironment* env = Environment(e);
        ASSERT_NE(env, nullptr) << e;
        ASSERT_NE(env->_sky_material, nullptr) << e;
        const hd::Color top = env->_sky_material->GetColor(hd::ShaderProperty::ToID("_TopColor"));
        skies.emplace(top.r, top.g, top.b);
        lights.emplace(env->_shadow_color.r, env->_shadow_color.g, env->_shadow_color.b);
        tracks.insert(env->_bgm_id);
    }
    // Exact colours go into the sets, so a size of 4 means no two environments share one. The
    // counts and the track list are written out here and need changing along with kEnvironments.
    EXPECT_EQ(skies.size(), 4u);
    EXPECT_EQ(lights.size(), 4u);
    EXPECT_EQ(tracks, (std::set<int>{1, 2, 3, 4}));
}

// The title sets the environment up again for every level of the same stage family; the
// environment stays as it is and only its music plays again (after the win track, say).
TEST_F(MapEnvironmentTest, TheSameEnvironmentTwiceOnlyRestartsItsMusic) {
    MapEnvironment::Setup(2);
    Frame();
    MapEnvironment* env = Environment(2);
    // Track 10 belongs to none of the shipped environments, so it displaces the environment's own
    // music, and the later check can tell a restart from music that never stopped.
    sound->PlayBGM(10, 1.0f, false, true);
    const auto other_sky = std::make_shared<hd::Material>(hd::Shader::Find("HordeDash/Sky"));
    // The sky and the light get values foreign to the environment. If the second Setup applied its
    // look again, it would overwrite them and the last two checks would fail.
    hd::RenderSettings::skybox = other_sky;
    MainLightController::instance()->SetColor(hd::Color::red());
    Simulate(1.5);
    ASSERT_FALSE(sound->IsPlayingBGM(env->_bgm_id));

    MapEnvironment::Setup(2);
    Frame();
    EXPECT_EQ(MapEnvironment::current(), env);
    EXPECT_TRUE(env->gameObject()->activeInHierarchy());
    EXPECT_TRUE(sound->IsPlayingBGM(env->_bgm_id));
    EXPECT_EQ(hd::RenderSettings::skybox, other_sky);
    EXPECT_EQ(LightColor(), hd::Color::red());
}

TEST_F(MapEnvironmentTest, AnUnknownEnvironmentKeepsTheOneShown) {
    MapEnvironment::Setup(3);
    MapEnvironment* env = Environment(3);
    // The pack has environments 1 to 4, so 9 finds nothing. The warning must carry the full asset
    // name, with its two digits, to show which one was asked for.
    MapEnvironment::Setup(9);
    EXPECT_EQ(MapEnvironment::current(), env);
    EXPECT_TRUE(env->gameObject()->activeInHierarchy());
    ASSERT_FALSE(warnings().empty());
    EXPECT_NE(warnings().back().find("MapEnvironment_09"), std::string::npos) << warnings().back();
}

}  // namespace
