/*
 * Sets a screen size, builds cameras and canvases in a scene, steps it with Frame and checks what
 * the screen components wrote. The canvas and camera scalers fit once and then switch themselves
 * off, so the tests read enabled() as well as the fitted value. With a ScreenShapeWatch in the
 * scene, a changed shape makes both fit again. The second fixture builds a horizontal scroll view,
 * and its tests compare the content position and the chosen child with sums worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SceneFixture.h"
#include "framework/screen/CameraHolder.h"
#include "framework/screen/CameraScaler.h"
#include "framework/screen/CanvasScalerController.h"
#include "framework/screen/ScreenShapeWatch.h"
#include "framework/screen/UGUICenterOnChild.h"
#include "platform/app/Screen.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace NUK;

namespace {

class ScreenComponentsTest : public SceneFixture {
protected:
    // size_or_fov goes to the one field that matches the projection, and the other keeps the
    // camera's own default.
    hd::Camera* MakeCamera(const char* name, bool ortho, float size_or_fov) {
        auto* cam = hd::GameObject::Create(name)->AddComponent<hd::Camera>();
        cam->orthographic = ortho;
        if (ortho)
            cam->orthographicSize = size_or_fov;
        else
            cam->fieldOfView = size_or_fov;
        return cam;
    }
};

TEST_F(ScreenComponentsTest, CanvasScalerControllerMatchesHeightOnWiderScreens) {
    struct Case {
        int w, h;
        float match;
    };
    // The reference shape is 1920 / 1080 = 1.78. 2340 / 1080 = 2.17 is wider and matches the
    // height (1), 1440 / 1080 = 1.33 is narrower and matches the width (0), and an equal shape
    // counts as not wider.
    for (const Case c : {Case{2340, 1080, 1.0f}, Case{1440, 1080, 0.0f}, Case{1920, 1080, 0.0f}}) {
        hd::Screen::SetSize(c.w, c.h);
        auto* go = hd::GameObject::Create("Canvas");
        auto* scaler = go->AddComponent<hd::CanvasScaler>();
        scaler->setReferenceResolution({1920, 1080});
        // 0.5 is neither of the expected results, so a controller that did nothing would fail each
        // case.
        scaler->setMatchWidthOrHeight(0.5f);
        // The object is off while the controller is added, so the scaler is set before the
        // controller becomes active.
        go->SetActive(false);
        go->AddComponent<CanvasScalerController>()->setScaler(scaler);
        go->SetActive(true);
        Frame();
        EXPECT_EQ(scaler->matchWidthOrHeight(), c.match) << c.w << "x" << c.h;
        EXPECT_FALSE(go->GetComponent<CanvasScalerController>()->enabled());
    }
}

TEST_F(ScreenComponentsTest, ANewScreenShapeFitsTheCanvasesAndCamerasAgain) {
    // A portrait window: the canvas matches the width and the camera widens its view.
    hd::Screen::SetSize(1080, 1920);
    hd::GameObject::Create("ScreenShape")->AddComponent<ScreenShapeWatch>();
    auto* go = hd::GameObject::Create("Canvas");
    auto* scaler = go->AddComponent<hd::CanvasScaler>();
    scaler->setReferenceResolution({1080, 1920});
    auto* controller = go->AddComponent<CanvasScalerController>();
    controller->setScaler(scaler);
    hd::Camera* cam = MakeCamera("Cam", false, 60.0f);
    auto* camera_scaler = cam->gameObject()->AddComponent<CameraScaler>();
    camera_scaler->setTargetResolution({1080, 1920});
    Frame(2);
    EXPECT_EQ(scaler->matchWidthOrHeight(), 0.0f);
    EXPECT_FALSE(controller->enabled());

    // The same size again changes nothing; full screen on a landscape monitor fits both anew.
    hd::Screen::SetSize(1080, 1920);
    Frame(2);
    EXPECT_FALSE(controller->enabled());
    // The target shape is 1080 / 1920 = 0.56 and the new one 1.78, so the match flips from 0 to 1.
    // The controller was off before the change, so the new value can only come from a second fit.
    hd::Screen::SetSize(1920, 1080);
    Frame(3);
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1.0f) << "the portrait layout keeps its heights";
    EXPECT_FALSE(controller->enabled()) << "and the controller is off again";
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60.0f) << "a wider screen than the target keeps the default view";
    EXPECT_FALSE(camera_scaler->enabled());
    // 768 / 1024 = 0.75 looks narrow but is still wider than 0.56, so the height stays matched.
    hd::Screen::SetSize(768, 1024);
    Frame(3);
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    // 1080 / 2340 = 0.46 is below 0.56, which turns the match back to the width and makes the
    // camera widen its view.
    hd::Screen::SetSize(1080, 2340);
    Frame(3);
    EXPECT_EQ(scaler->matchWidthOrHeight(), 0.0f);
    EXPECT_GT(cam->fieldOfView, 60.0f) << "a narrower one widens it";
}

TEST_F(ScreenComponentsTest, CameraScalerKeepsTheTargetWidthVisible) {
    // A negative expected value means that field is not compared. size is the field of view in the
    // perspective case and the orthographic size in the others.
    struct Case {
        int w, h;
        bool ortho;
        float size, expected_size, expected_fov;
    };
    // The half angle is widened through its tangent: tan 30° = 0.577, divided by 0.75 gives 0.770,
    // whose arctangent is 37.6°, so the full angle is about 75.2°.
    const float fov_4_3 = 2.0f * std::atan(std::tan(30.0f * hd::Mathf::Deg2Rad) / 0.75f) * hd::Mathf::Rad2Deg;
    EXPECT_NEAR(fov_4_3, 75.2f, 0.05f);
    const Case cases[] = {
        {1440, 1080, false, 60.0f, -1.0f, fov_4_3},  // 4:3 screen, 16:9 target: r = 0.75
        {1440, 1080, true, 5.0f, 5.0f / 0.75f, -1.0f},
        {2340, 1080, true, 5.0f, 5.0f, 5.0f},  // wider: both set to the default size
        {1920, 1080, true, 0.05f, 0.1f, -1.0f},  // same shape; the default is at least 0.1
    };
    for (const Case& c : cases) {
        hd::Screen::SetSize(c.w, c.h);
        hd::Camera* cam = MakeCamera("Cam", c.ortho, c.size);
        auto* scaler = cam->gameObject()->AddComponent<CameraScaler>();
        Frame();
        EXPECT_FALSE(scaler->enabled());
        if (c.expected_size >= 0) {
            EXPECT_NEAR(cam->orthographicSize, c.expected_size, 1e-4f) << c.w;
        }
        if (c.expected_fov >= 0) {
            EXPECT_NEAR(cam->fieldOfView, c.expected_fov, 1e-3f) << c.w;
        }
        hd::Destroy(cam->gameObject());
    }
    hd::Screen::SetSize(1440, 1080);
    hd::Camera* cam = MakeCamera("Cam", true, 5.0f);
    auto* scaler = cam->gameObject()->AddComponent<CameraScaler>();
    // Takes effect at once, with no Frame in between: 3 / 0.75 = 4 on the 4:3 screen.
    // GetDefaultSize still returns the unscaled 3.
    scaler->SetDefaultSize(3.0f);
    EXPECT_EQ(scaler->GetDefaultSize(), 3.0f);
    EXPECT_NEAR(cam->orthographicSize, 4.0f, 1e-4f);
}

TEST_F(ScreenComponentsTest, CameraHolderKeepsTheFirstCameraOfAName) {
    hd::Camera* first = MakeCamera("MainCamera", false, 60);
    hd::Camera* second = MakeCamera("MainCamera", false, 40);
    // The holder files a camera under the name of its GameObject, and both objects here have the
    // same one.
    first->gameObject()->AddComponent<CameraHolderChild>();
    second->gameObject()->AddComponent<CameraHolderChild>();
    Frame();
    CameraHolder* holder = CameraHolder::instance();
    EXPECT_EQ(holder->GetCamera("MainCamera"), first);
    EXPECT_EQ(holder->GetCamera("Other"), nullptr);
    // Acts on the camera stored under the name, so the second one, which was not stored, stays
    // active.
    holder->SetActiveCamera("MainCamera", false);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_TRUE(second->gameObject()->activeSelf());
}

TEST_F(ScreenComponentsTest, OrthographicSizeFollowsTheTarget) {
    hd::Camera* target = MakeCamera("Main", true, 7);
    hd::Camera* own = MakeCamera("Ui", true, 1);
    auto* sync = own->gameObject()->AddComponent<OrthographicSizeSync>();
    sync->setTargetCamera(target);
    sync->setCamera(own);
    Frame();
    EXPECT_EQ(own->orthographicSize, 7.0f);
    // The second change shows that the size is copied again on later frames and not just at the
    // start.
    target->orthographicSize = 9;
    Frame();
    EXPECT_EQ(own->orthographicSize, 9.0f);
}

// A 300 wide view whose content has a left padding of 20. center is given no reference to scroll
// or easing: they share its GameObject, and the tests see it act on both.
class CenterOnChildTest : public ScreenComponentsTest {
protected:
    void SetUp() override {
        ScreenComponentsTest::SetUp();
        auto* canvas = hd::GameObject::Create("Canvas")->AddComponent<hd::Canvas>();
        auto* view_go = hd::GameObject::Create("Scroll", canvas->transform());
        view_go->UseTransform<hd::RectTransform>()->setSizeDelta({300, 100});
        scroll = view_go->AddComponent<hd::ScrollRect>();
        scroll->setVertical(false);
        // Unrestricted movement keeps the scroll view from pulling the content back to its edges,
        // which would disturb the positions the tests set.
        scroll->setMovementType(hd::ScrollRect::eMovementType::Unrestricted);
        content = hd::GameObject::Create("Content", view_go->transform())->UseTransform<hd::RectTransform>();
        group = content->gameObject()->AddComponent<hd::HorizontalLayoutGroup>();
        group->setPadding({20, 0, 0, 0});
        scroll->setContent(content);
        easing = view_go->AddComponent<SimpleEasing>();
        center = view_go->AddComponent<UGUICenterOnChild>();
    }
    // x is the child's anchored position inside the content. The fixed width of 100 is where the
    // 50 in the expected centring sum comes from.
    hd::RectTransform* AddChild(const char* name, float x) {
        auto* rt = hd::GameObject::Create(name, content)->UseTransform<hd::RectTransform>();
        rt->setSizeDelta({100, 100});
        rt->setAnchoredPosition({x, 0});
        return rt;
    }
    hd::ScrollRect* scroll = nullptr;
    hd::RectTransform* content = nullptr;
    hd::HorizontalLayoutGroup* group = nullptr;
    SimpleEasing* easing = nullptr;
    UGUICenterOnChild* center = nullptr;
};

TEST_F(CenterOnChildTest, SetCenterMovesTheContentToTheChild) {
    hd::RectTransform* b = AddChild("B", 250);
    group->setEnabled(false);  // keep the hand-placed positions
    scroll->setVelocity({500, 0});
    // true moves the content at once, here to −180. The velocity set above must be cleared too, or
    // the scroll view would carry the content on from there.
    center->setCenter(b->gameObject(), true);
    EXPECT_EQ(center->centeredObject(), b->gameObject());
    // padding.left − child.x + child width / 2
    EXPECT_EQ(content->anchoredPosition(), (hd::Vector2{20 - 250 + 50, 0}));
    EXPECT_EQ(scroll->velocity(), hd::Vector2::zero());

    // Eased: the content closes in on the same place and the easing stops there.
    content->setAnchoredPosition({0, 0});
    center->setCenter(b->gameObject(), false);
    EXPECT_TRUE(easing->isEasing());
    // The limit of 200 frames keeps the test from hanging if the easing never ends.
    for (int i = 0; i < 200 && easing->isEasing(); ++i) Frame();
    EXPECT_NEAR(content->anchoredPosition().x, -180.0f, 1.0f);
}

TEST_F(CenterOnChildTest, RecenterPicksTheChildWhereTheContentIsHeading) {
    group->setEnabled(false);
    hd::RectTransform* a = AddChild("A", 50);
    hd::RectTransform* b = AddChild("B", 250);
    hd::RectTransform* c = AddChild("C", 450);
    // p = −content.x + padding − velocity × 0.2
    struct Case {
        float content_x, velocity_x;
        hd::RectTransform* expected;
    };
    const Case cases[] = {
        {-230, 0, b},     // p = 250
        {-230, -1000, c},  // heading left: p = 450
        {-230, 1000, a},   // heading right: p = 50
    };
    // Each p falls exactly on the position of one child (50, 250 or 450). No frame runs between
    // the cases, so the choice is made inside Recenter itself.
    for (const Case& k : cases) {
        content->setAnchoredPosition({k.content_x, 0});
        scroll->setVelocity({k.velocity_x, 0});
        center->Recenter();
        EXPECT_EQ(center->centeredObject(), k.expected->gameObject()) << k.content_x << " " << k.velocity_x;
    }
}

TEST_F(CenterOnChildTest, RecenterWithoutChildrenClears) {
    // With no child to choose, Recenter leaves no centred object and starts no easing.
    center->Recenter();
    EXPECT_EQ(center->centeredObject(), nullptr);
    EXPECT_FALSE(easing->isEasing());
}

}  // namespace
