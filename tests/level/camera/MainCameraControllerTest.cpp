#include "level/camera/MainCameraController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "CameraFixture.h"
#include "framework/routine/Coroutine.h"
#include "framework/tween/Tween.h"
#include "platform/core/GameObject.h"

using NUK::Co;
using NUK::Routine;

namespace {

class MainCameraControllerTest : public CameraFixture {
protected:
    void SetUp() override {
        CameraFixture::SetUp();
        rig = LoadRig();
        ASSERT_NE(rig, nullptr);
        Frame();  // the rig wakes and starts
    }
    float RootZ() const { return rig->rootTransform()->position().z; }
    hd::Vector3 NeckEuler() const { return rig->rootTransform()->Find("Neck")->localEulerAngles(); }
    float CameraDistance() const { return -rig->cameraTransform()->localPosition().z; }

    MainCameraController* rig = nullptr;
};

TEST_F(MainCameraControllerTest, FollowCoversFiveTimesTheFrameTimeOfTheDistanceLeftEachFrame) {
    hd::Transform* target = Point("Runner", {0, 0, 10});
    rig->FollowCamera(target);  // between frames, as the race start calls it: this frame's move
    EXPECT_NEAR(RootZ(), 10.0f * 5.0f / 60.0f, 1e-4f);  // about 0.83
    Frame();  // a routine started outside a pass waits out the next one
    const float left = 10.0f - RootZ();
    Frame();
    EXPECT_NEAR(10.0f - RootZ(), left * (1.0f - 5.0f / 60.0f), 1e-4f);
    EXPECT_TRUE(rig->isFollow());
}

// Following a second time (the level driver does at every race start and at the goal) must end
// the first routine: two routines side by side would close in twice as fast.
TEST_F(MainCameraControllerTest, FollowingAgainReplacesTheFollowRoutine) {
    const int routines = Co::manager()->RunNum(Co::eType::Update);
    hd::Transform* target = Point("Runner", {0, 0, 10});
    rig->FollowCamera(target);
    Frame(3);
    rig->FollowCamera(target);
    Frame();
    EXPECT_EQ(Co::manager()->RunNum(Co::eType::Update), routines + 1);
    const float left = 10.0f - RootZ();
    Frame();
    EXPECT_NEAR(10.0f - RootZ(), left * (1.0f - 5.0f / 60.0f), 1e-4f);
    EXPECT_EQ(rig->lookAtTransform(), target);
}

TEST_F(MainCameraControllerTest, FixedEndsFollowingAndJumpsToTheTarget) {
    const int routines = Co::manager()->RunNum(Co::eType::Update);
    hd::Transform* runner = Point("Runner", {0, 0, 10});
    rig->FollowCamera(runner);
    Frame(3);
    rig->Fixed(Point("Goal", {2, 0, 50}));
    EXPECT_FALSE(rig->isFollow());
    runner->setPosition({0, 0, 20});
    Frame(5);
    EXPECT_EQ(Co::manager()->RunNum(Co::eType::Update), routines);
    EXPECT_EQ(rig->rootTransform()->position(), hd::Vector3(2, 0, 50));
}

TEST_F(MainCameraControllerTest, FollowingEndsWhenTheTargetIsGone) {
    hd::Transform* runner = Point("Runner", {0, 0, 10});
    rig->FollowCamera(runner);
    Frame(2);
    hd::Destroy(runner->gameObject());
    Frame();  // destruction happens at the frame's end
    const float z = RootZ();
    Frame(3);
    EXPECT_FALSE(rig->isFollow());
    EXPECT_FLOAT_EQ(RootZ(), z);
}

TEST_F(MainCameraControllerTest, LookAtIgnoresANullTarget) {
    hd::Transform* runner = Point("Runner", {0, 0, 10});
    rig->LookAt(runner);
    rig->LookAt(nullptr);
    EXPECT_EQ(rig->lookAtTransform(), runner);
}

TEST_F(MainCameraControllerTest, TheRigHasEveryViewGroup) {
    std::set<std::string> groups;
    for (const auto& t : rig->tweens())
        if (t) groups.insert(t->groupName());
    for (const char* g : {"to_title", "title_to_matching", "matching_to_start", "start_to_ingame",
                          "title_to_skinselect", "normal_goal_look", "normal_goal", "goal", "start"})
        EXPECT_TRUE(groups.count(g)) << g;
}

TEST_F(MainCameraControllerTest, TitleViewAndBackFromTheSkinList) {
    rig->SetTitle(Point("Start", {1, 0, 3}));
    EXPECT_EQ(rig->rootTransform()->position(), hd::Vector3(1, 0, 3));
    Simulate(1.0);
    const hd::Vector3 title = NeckEuler();
    const float title_distance = CameraDistance();
    EXPECT_LT(title.x, 20.0f);  // a low look along the course
    rig->TitleToSkinSelect();
    Simulate(1.0);
    EXPECT_LT(CameraDistance(), title_distance);  // closer to the runner
    rig->SkinSelectToTitle();
    Simulate(1.0);
    EXPECT_NEAR(CameraDistance(), title_distance, 1e-3f);
    EXPECT_NEAR(NeckEuler().x, title.x, 1e-2f);
}

Routine Count(bool& started) {
    started = true;
    co_return;
}

TEST_F(MainCameraControllerTest, SkippedStartShowStartsTheCountAtOnceInTheRaceView) {
    bool counting = false;
    rig->SetTitle(Point("Start", {0, 0, 0}));
    Simulate(1.0);
    const MainCameraController::ProductionPoints points{
        Point("Start", {0, 0, 0}), Point("Goal", {0, 0, 80}), {0, 0, 0}, {0, 0, 0}};
    Routine show = Co::Run(rig->StartProduction(points, Count(counting), true));
    EXPECT_TRUE(counting);
    EXPECT_FALSE(Co::IsRun(show));
    EXPECT_FLOAT_EQ(RootZ(), 0.0f);
    // The views stand where the show would have left them: the race view.
    EXPECT_NEAR(NeckEuler().x, 35.0f, 1e-2f);
    EXPECT_NEAR(CameraDistance(), 13.0f, 1e-3f);
}

TEST_F(MainCameraControllerTest, StartShowSweepsToTheGoalAndBackWhileTheCountRuns) {
    bool counting = false;
    const MainCameraController::ProductionPoints points{
        Point("Start", {0, 0, 0}), Point("Goal", {0, 0, 80}), {0, 0, -2}, {0, 5, 10}};
    Routine show = Co::Run(rig->StartProduction(points, Count(counting), false));
    Simulate(0.5);
    EXPECT_NEAR(RootZ(), 45.0f, 2.0f);  // half way out to goal + offset (90)
    EXPECT_FALSE(counting);
    Simulate(0.6);  // past the end of the way out, in the pause
    EXPECT_NEAR(RootZ(), 90.0f, 1.6f);
    EXPECT_FALSE(counting);
    Simulate(0.3);
    EXPECT_TRUE(counting);  // the count runs on the way back
    EXPECT_TRUE(Co::IsRun(show));
    Simulate(3.3);
    EXPECT_FALSE(Co::IsRun(show));
    EXPECT_NEAR(RootZ(), -2.0f, 0.1f);
    EXPECT_NEAR(rig->rootTransform()->position().y, 0.0f, 0.01f);
    EXPECT_NEAR(NeckEuler().x, 35.0f, 1e-2f);
}

TEST_F(MainCameraControllerTest, GoalLookTakesTheWalksDurationAndStopGoalBringsBackTheStartView) {
    rig->PlayNoramlGoalLookProduction(0.5f);
    for (const auto& t : rig->tweens())
        if (t && t->groupName() == "normal_goal_look") {
            EXPECT_FLOAT_EQ(t->duration(), 0.5f);
        }
    Simulate(0.6);
    const hd::Vector3 look = NeckEuler();
    EXPECT_GT(std::abs(std::remainder(look.y, 360.0f)), 30.0f);  // turned to the side
    rig->PlayNormalGoalProduction();
    Simulate(2.5);
    rig->StopGoalProduction();
    EXPECT_NEAR(NeckEuler().x, 35.0f, 1e-2f);
    EXPECT_NEAR(std::remainder(NeckEuler().y, 360.0f), 0.0f, 1e-2f);
    EXPECT_NEAR(CameraDistance(), 13.0f, 1e-3f);
    Simulate(1.0);
    EXPECT_NEAR(CameraDistance(), 13.0f, 1e-3f);  // nothing plays on
}

}  // namespace
