/*
 * Opens and closes a small menu and checks its state before, during and after the "in" and "out"
 * tweens, then its input mask and its canvas camera. Open and Close return routines that each end
 * the other: starting one stops the other where it is, along with a caller that waits on it. A
 * menu counts as open from the first step of Open until Close has played "out" and deactivated it,
 * so a closing menu is still open.
 */
#include "framework/menu/MenuBase.h"

#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "framework/routine/Co.h"
#include "framework/routine/Coroutine.h"
#include "framework/screen/CameraHolder.h"
#include "framework/tween/Tween_Alpha.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

using NUK::Co;
using NUK::MenuBase;
using NUK::Routine;

namespace {

class MenuBaseTest : public SceneFixture {
protected:
    // A closed menu with half-second "in" and "out" fades and a blocking mask.
    void SetUp() override {
        SceneFixture::SetUp();
        hd::GameObject* root = hd::GameObject::Create("Canvas_Test");
        root->AddComponent<hd::Canvas>();
        hd::GameObject* panel = hd::GameObject::Create("Panel", root->transform());
        panel->AddComponent<hd::CanvasGroup>();
        for (const char* group : {"in", "out"}) {
            auto* t = panel->AddComponent<NUK::Tween_Alpha>();
            t->setGroupName(group);
            t->setDuration(0.5f);
            // "in" begins with an 'i' and fades alpha from 0 to 1; "out" does the reverse.
            t->setFrom(group[0] == 'i' ? 0.0f : 1.0f);
            t->setTo(group[0] == 'i' ? 1.0f : 0.0f);
        }
        // The decoy comes before the mask in the tree, so a search for the first blocking graphic
        // would find it; only a search by name finds the mask.
        hd::GameObject* decoy = hd::GameObject::Create("Decoy", panel->transform());
        decoy->AddComponent<hd::BlockingGraphic>();
        mask = hd::GameObject::Create("Mask", root->transform())->AddComponent<hd::BlockingGraphic>();
        menu = root->AddComponent<MenuBase>();
        Co::Run(menu->Initialize());
        root->SetActive(false);
    }
    int FramesWhile(const Routine& r, int limit = 120) {
        int n = 0;
        for (; Co::IsRun(r) && n < limit; ++n) Frame();
        return n;
    }

    MenuBase* menu = nullptr;
    hd::BlockingGraphic* mask = nullptr;
};

// Stands for code that waits for a menu to open. The flag is set only if the opening runs to its
// end, and it must outlive the routine.
Routine Caller(MenuBase* menu, bool& resumed) {
    co_yield menu->Open();
    resumed = true;
}

TEST_F(MenuBaseTest, OpenPlaysInAndCloseDeactivatesAfterOut) {
    EXPECT_EQ(menu->tweens().size(), 2u);
    EXPECT_EQ(menu->cameraName(), "MainCamera");
    Routine open = Co::Run(menu->Open());
    EXPECT_TRUE(menu->isOpen()) << "open from the first step";
    EXPECT_TRUE(menu->isOpening());
    const int in_frames = FramesWhile(open);
    // Half a second is 15 frames at 30 per second; the range allows for the steps at the start and
    // the end.
    EXPECT_GE(in_frames, 14);
    EXPECT_LE(in_frames, 17);

    Routine again = Co::Run(menu->Open());
    EXPECT_FALSE(Co::IsRun(again)) << "an open menu does not replay \"in\"";

    Routine close = Co::Run(menu->Close());
    EXPECT_TRUE(menu->isOpen());
    // This is the query that tells a closing menu from an open one, as isOpen is still true here.
    EXPECT_FALSE(menu->isOpenWithoutClosing());
    FramesWhile(close);
    EXPECT_FALSE(menu->isOpen());
    Routine close_again = Co::Run(menu->Close());
    EXPECT_FALSE(Co::IsRun(close_again));
}

TEST_F(MenuBaseTest, CloseDuringInAbandonsTheWaitingCaller) {
    bool resumed = false;
    Routine caller = Co::Run(Caller(menu, resumed));
    // Five of about 15 frames, so "in" is still playing when Close comes.
    Frame(5);
    ASSERT_TRUE(menu->isOpening());
    Routine close = Co::Run(menu->Close());
    EXPECT_FALSE(menu->isOpening());
    FramesWhile(close);
    // Gives the caller ample time to resume, so the checks below show that it was dropped and not
    // merely late.
    Frame(30);
    EXPECT_FALSE(menu->isOpen());
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(Co::IsRun(caller));
}

TEST_F(MenuBaseTest, OpenDuringCloseStopsTheClosing) {
    Routine open = Co::Run(menu->Open());
    FramesWhile(open);
    Routine close = Co::Run(menu->Close());
    Frame(3);
    open = Co::Run(menu->Open());
    EXPECT_TRUE(Co::IsRun(open)) << "a closing menu counts as open, yet its closing is stopped";
    EXPECT_FALSE(Co::IsRun(close));
    EXPECT_FALSE(menu->isClosing());
    // Longer than either tween: a closing that was still alive would have deactivated the menu by
    // now.
    Frame(40);
    EXPECT_TRUE(menu->isOpen());
}

TEST_F(MenuBaseTest, InputMaskIsTheChildNamedMask) {
    EXPECT_EQ(menu->inputMask(), mask);
    for (bool block : {true, false, true}) {
        menu->SetBlockInput(block);
        EXPECT_EQ(menu->IsBlockInput(), block);
        EXPECT_EQ(mask->raycastTarget(), block);
    }
}

TEST_F(MenuBaseTest, WithoutMaskChildTheFirstBlockingGraphicBelowServes) {
    hd::GameObject* root = hd::GameObject::Create("Canvas_Other");
    hd::GameObject* child = hd::GameObject::Create("Child", root->transform());
    // The graphic sits two levels down, so the search has to go below the direct children.
    auto* deep = hd::GameObject::Create("Deep", child->transform())->AddComponent<hd::BlockingGraphic>();
    auto* other = root->AddComponent<MenuBase>();
    EXPECT_EQ(other->inputMask(), deep);
    auto* bare = hd::GameObject::Create("Canvas_Bare")->AddComponent<MenuBase>();
    bare->SetBlockInput(true);
    EXPECT_FALSE(bare->IsBlockInput()) << "no mask, nothing blocks";
}

TEST_F(MenuBaseTest, CanvasFollowsAKnownCameraJustInFrontOfItsNearPlane) {
    struct Case {
        const char* menu_camera;
        bool nearclip;
        const char* want_camera;
        float want_distance;
    };
    auto* cam = hd::GameObject::Create("UICamera")->AddComponent<hd::Camera>();
    cam->nearClipPlane = 0.5f;
    NUK::CameraHolder::instance()->Register("UICamera", cam);
    // With the near plane at 0.5 the canvas goes to 0.6, which is 0.1 in front of it. If the
    // near-clip option is off, or the camera name is not registered, the distance is 100; an
    // unknown name also leaves the canvas without a camera.
    for (const Case c :
         {Case{"UICamera", true, "UICamera", 0.6f}, Case{"UICamera", false, "UICamera", 100.0f},
          Case{"NoSuchCamera", true, "", 100.0f}}) {
        SCOPED_TRACE(c.menu_camera);
        hd::GameObject* root = hd::GameObject::Create("Canvas_Cam");
        auto* canvas = root->AddComponent<hd::Canvas>();
        auto* m = root->AddComponent<MenuBase>();
        // Both settings go in before Initialize, which applies them to the canvas.
        m->setCameraName(c.menu_camera);
        m->setAllocateToCameraNearclip(c.nearclip);
        Co::Run(m->Initialize());
        EXPECT_EQ(canvas->cameraName(), c.want_camera);
        EXPECT_FLOAT_EQ(canvas->planeDistance(), c.want_distance);
    }
}

}  // namespace
