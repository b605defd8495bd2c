/*
 * Checks how the camera maps between world, viewport and screen, along with its pixel rectangle,
 * rays, clip-space depth and the choice of the main camera. The fixture fixes a 200 by 100 screen
 * before it creates the camera, and the expected pixel values follow from that size. Tests change
 * the camera's fields or its transform and compare points through ExpectNear, which absorbs float
 * error. The last two tests leave projection aside and switch cameras on and off to see which one
 * is chosen.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"

using namespace hd;

namespace {

class CameraTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        Screen::SetSize(200, 100);
        cam = GameObject::Create("MainCamera")->AddComponent<Camera>();
    }
    Camera* cam = nullptr;
};

void ExpectNear(Vector3 got, Vector3 want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

TEST_F(CameraTest, ProjectsKnownPointsInPerspective) {
    // 90 degrees vertically over a 2:1 screen: at distance 10 the view spans 20 high and 40 wide.
    cam->fieldOfView = 90.0f;
    // Half the view at distance d is d high and 2d wide, so y = 5 at distance 10 lands at 50 + 50
    // * 5/10 = 75, while at distance 5 it already touches the top edge at 100.
    struct Case {
        Vector3 world, screen;
    } cases[] = {
        {{0, 0, 10}, {100, 50, 10}}, {{20, 0, 10}, {200, 50, 10}}, {{-20, -10, 10}, {0, 0, 10}},
        {{0, 5, 10}, {100, 75, 10}}, {{0, 5, 5}, {100, 100, 5}},   {{10, 0, 20}, {125, 50, 20}},
    };
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
}

TEST_F(CameraTest, ProjectsKnownPointsOrthographically) {
    cam->orthographic = true;
    cam->orthographicSize = 5.0f;  // 10 high, 20 wide whatever the distance
    // Half the width is 5 * 2 = 10, so x = -5 lands at 100 - 100 * 5/10 = 50 even at distance 100.
    struct Case {
        Vector3 world, screen;
    } cases[] = {{{0, 0, 7}, {100, 50, 7}}, {{10, 5, 3}, {200, 100, 3}}, {{-5, 0, 100}, {50, 50, 100}}};
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
}

TEST_F(CameraTest, TurnsWithTheLeftHandedWorld) {
    // A quarter turn about y looks along +x; the camera's right is then -z.
    cam->transform()->setRotation(Quaternion::Euler({0, 90, 0}));
    Vector3 ahead = cam->WorldToScreenPoint({10, 0, 0});
    ExpectNear(ahead, {100, 50, 10});
    EXPECT_GT(cam->WorldToScreenPoint({10, 0, -2}).x, 100.0f);
    EXPECT_GT(cam->WorldToScreenPoint({10, 2, 0}).y, 50.0f);
    // Behind the camera the distance is negative.
    EXPECT_LT(cam->WorldToScreenPoint({-10, 0, 0}).z, 0.0f);
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
    cam->transform()->setPosition({3, 7, -9});
    cam->transform()->LookAt({0, 0, 6});
    // With a full-screen rectangle a forgotten offset or scale would go unnoticed; this one shifts
    // and shrinks the picture on both axes.
    cam->rect = {0.25f, 0.1f, 0.5f, 0.8f};
    const Vector3 points[] = {{0, 0, 0}, {4, 1, 12}, {-6, 3, 20}, {0.5f, 8, -2}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (Vector3 p : points) {
            Vector3 s = cam->WorldToScreenPoint(p);
            // The z in s is the distance from the camera, without which a pixel would stand for a
            // whole line of points.
            ExpectNear(cam->ScreenToWorldPoint(s), p, 2e-3f);
            Vector3 v = cam->WorldToViewportPoint(p);
            ExpectNear(cam->ViewportToWorldPoint(v), p, 2e-3f);
        }
    }
}

TEST_F(CameraTest, ViewportRectPlacesThePicture) {
    cam->rect = {0.5f, 0.0f, 0.5f, 1.0f};  // the right half: 100 x 100, square
    EXPECT_FLOAT_EQ(cam->aspect(), 1.0f);
    ExpectNear(cam->WorldToScreenPoint({0, 0, 4}), {150, 50, 4});
    EXPECT_EQ(cam->pixelWidth(), 100);
    // A rectangle reaching past the screen is clipped to it.
    cam->rect = {0.75f, -0.5f, 1.0f, 1.0f};
    EXPECT_FLOAT_EQ(cam->pixelRect().x, 150.0f);
    EXPECT_FLOAT_EQ(cam->pixelRect().width, 50.0f);
    EXPECT_FLOAT_EQ(cam->pixelRect().height, 50.0f);
}

TEST_F(CameraTest, RaysLeaveFromTheNearPlane) {
    cam->transform()->setPosition({1, 2, 3});
    Ray centre = cam->ScreenPointToRay({100, 50});
    ExpectNear(centre.origin, {1, 2, 3 + cam->nearClipPlane});
    ExpectNear(centre.direction, {0, 0, 1});
    Ray corner = cam->ScreenPointToRay({200, 100});
    // The corner ray is slanted, so dividing by direction.z gives the length that advances exactly
    // 10 in depth, counted from the near plane.
    Vector3 far_point = corner.GetPoint(10.0f / corner.direction.z);
    ExpectNear(cam->WorldToScreenPoint(far_point), {200, 100, 10 + cam->nearClipPlane}, 2e-3f);
    cam->orthographic = true;
    ExpectNear(cam->ScreenPointToRay({0, 0}).direction, {0, 0, 1});
}

TEST_F(CameraTest, ClipSpaceFollowsGLDepth) {
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 50.0f;
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        Matrix4x4 vp = cam->viewProjectionMatrix();
        EXPECT_NEAR(vp.MultiplyPoint({0, 0, 0.5f}).z, -1.0f, 1e-4f);
        EXPECT_NEAR(vp.MultiplyPoint({0, 0, 50.0f}).z, 1.0f, 1e-4f);
    }
}

TEST_F(CameraTest, MainPrefersTheObjectNamedMainCamera) {
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), other);
    other->setEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ACameraOverTheInterfaceIsNeverTheMainOne) {
    auto* panel = GameObject::Create("PanelModel")->AddComponent<Camera>();
    panel->overInterface = true;
    auto* world = GameObject::Create("World")->AddComponent<Camera>();
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), world) << "enabled after the panel's, yet the main one";
    world->setEnabled(false);
    // The panel's camera is still enabled here, so the result can be null even while a camera is
    // drawing.
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
