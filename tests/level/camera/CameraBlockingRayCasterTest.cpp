#include "level/camera/CameraBlockingRayCaster.h"

#include <gtest/gtest.h>

#include <memory>

#include "CameraFixture.h"
#include "SceneShapes.h"
#include "level/settings/GameConstant.h"
#include "platform/render/Renderer.h"

namespace {

constexpr int kWall = static_cast<int>(GameConstant::eLayer::Wall);
constexpr int kThroughWall = static_cast<int>(GameConstant::eLayer::ThroughWall);

class CameraBlockingRayCasterTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        runner = Point("Runner", {0, 1, 0});
        camera = Point("MainCamera", {0, 6, -12});
        caster = hd::GameObject::Create("Caster")->AddComponent<CameraBlockingRayCaster>();
        caster->_transform = runner;
        caster->_camera_transform = camera;
    }
    // A wall with a drawn body on a child, as stage pieces are built, at z on the line of sight.
    hd::MeshRenderer* Wall(const char* name, float x, float z, int layer, std::shared_ptr<hd::Material> m) {
        hd::GameObject* wall = CreateBox(name, {x, 2, z}, {4, 4, 0.5f}, layer);
        hd::GameObject* body = Solid("Body", hd::ePrimitiveType::Box, {x, 2, z}, {4, 4, 0.5f}, std::move(m));
        body->transform()->SetParent(wall->transform());
        return body->GetComponent<hd::MeshRenderer>();
    }

    hd::Transform* runner = nullptr;
    hd::Transform* camera = nullptr;
    CameraBlockingRayCaster* caster = nullptr;
};

TEST_F(CameraBlockingRayCasterTest, AWallInTheWayIsSeeThroughUntilTheFirstStepItIsNot) {
    auto brick = Lit(hd::Color::red()), glass = Lit(hd::Color::white(), "HordeDash/LitTransparent");
    caster->_change_materials.push_back({brick, glass});
    hd::MeshRenderer* wall = Wall("Wall", 0, -4, kWall, brick);
    hd::MeshRenderer* aside = Wall("Aside", 30, -4, kWall, brick);  // not in the way
    Step(2);
    EXPECT_EQ(wall->sharedMaterial(), glass);
    EXPECT_EQ(aside->sharedMaterial(), brick);
    EXPECT_EQ(caster->blockingObjects().size(), 1u);
    Step(2);
    EXPECT_EQ(caster->blockingObjects().size(), 1u);  // still in the way: recorded once

    camera->setPosition({20, 6, 12});  // now the wall is behind the runner
    Step();
    EXPECT_EQ(wall->sharedMaterial(), brick);
    EXPECT_TRUE(caster->blockingObjects().empty());
}

// Walls sharing one see-through material must each get their own material back, not the first
// pair's default that wears it.
TEST_F(CameraBlockingRayCasterTest, WallsSharingASeeThroughMaterialEachGetTheirOwnBack) {
    auto brick = Lit(hd::Color::red()), stone = Lit(hd::Color::blue());
    auto glass = Lit(hd::Color::white(), "HordeDash/LitTransparent");
    caster->_change_materials.push_back({brick, glass});
    caster->_change_materials.push_back({stone, glass});
    hd::MeshRenderer* near_wall = Wall("Near", 0, -3, kWall, stone);
    hd::MeshRenderer* far_wall = Wall("Far", 0, -6, kThroughWall, brick);
    Step(2);
    EXPECT_EQ(near_wall->sharedMaterial(), glass);
    EXPECT_EQ(far_wall->sharedMaterial(), glass);
    camera->setPosition({0, 6, 12});
    Step();
    EXPECT_EQ(near_wall->sharedMaterial(), stone);
    EXPECT_EQ(far_wall->sharedMaterial(), brick);
}

TEST_F(CameraBlockingRayCasterTest, OnlyWallLayersWithAKnownMaterialChange) {
    auto brick = Lit(hd::Color::red()), other = Lit(hd::Color::green());
    auto glass = Lit(hd::Color::white(), "HordeDash/LitTransparent");
    caster->_change_materials.push_back({brick, glass});
    hd::MeshRenderer* floor_piece = Wall("Floor", 0, -3, 10, brick);  // the course's ground layer
    hd::MeshRenderer* unknown = Wall("Unknown", 0, -5, kWall, other);
    CreateBox("Bare", {0, 2, -7}, {4, 4, 0.5f}, kWall);  // a collider without a body to draw
    Step(2);
    EXPECT_EQ(floor_piece->sharedMaterial(), brick);
    EXPECT_EQ(unknown->sharedMaterial(), other);
    EXPECT_TRUE(caster->blockingObjects().empty());
}

TEST_F(CameraBlockingRayCasterTest, TheFirstWallMarksWhenTheSeeThroughFadeStarted) {
    auto brick = Lit(hd::Color::red()), glass = Lit(hd::Color::white(), "HordeDash/LitTransparent");
    Wall("Wall", 0, -4, kWall, brick);
    Step();  // in the world, not yet a known wall
    caster->_change_materials.push_back({brick, glass});
    hd::Shader::SetGlobalVector("_Time", {0.1f, 2.0f, 4.0f, 6.0f});
    caster->FixedUpdate();
    EXPECT_FLOAT_EQ(hd::Shader::GetGlobalFloat("_TransparentTime"), 2.0f);
}

}  // namespace
