/*
 * Exercises the controller at the root of a stage: finding its start and goal, measuring a
 * runner's progress, handing out start and assemble positions, and choosing the coin factor and
 * environment. Most tests build the small stage from layout text, call Setup, then ask the
 * controller for one answer. Setup comes first because it settles the start, the goal and the coin
 * factor. The game settings and the physics layer switches are state shared beyond the stage, so
 * the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "StageFixture.h"
#include "level/runner/Character.h"
#include "level/settings/GameConstant.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLoader.h"
#include "level/stage/ThroughWall.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"

namespace {

using hd::Vector3;

class StageControllerTest : public StageFixture {
protected:
    // Gives null when the layout fails to load, so callers assert on the result before using it.
    StageController* Stage(const std::string& text = SmallStage()) {
        hd::GameObject* go = Build(text);
        return go ? go->GetComponent<StageController>() : nullptr;
    }
    /// A bare runner (no body: progress and low walls read only its place and layer).
    static Character* Runner(Vector3 position, int layer = static_cast<int>(GameConstant::eLayer::Player1)) {
        hd::GameObject* go = hd::GameObject::Create("Runner");
        go->transform()->setPosition(position);
        auto* runner = go->AddComponent<Character>();
        runner->Setup(position, hd::Quaternion::identity(), layer, "runner", false);
        return runner;
    }
};

TEST_F(StageControllerTest, StartAndGoalNotWiredAreFoundByName) {
    // Wires the player start alone, leaving the fields for start and goal out of the layout.
    StageController* stage = Stage(SmallStage(R"("playerStart": "PlayerStart")"));
    ASSERT_TRUE(stage);
    // Null at this point shows that the search by name happens in Setup and not while the layout
    // loads.
    EXPECT_EQ(stage->startTransform(), nullptr);
    stage->Setup(1, false);
    ASSERT_TRUE(stage->startTransform() && stage->goalTransform());
    EXPECT_EQ(stage->startTransform()->gameObject()->name(), "Start_01");
    EXPECT_EQ(stage->goalTransform()->gameObject()->name(), "Goal_01");
}

TEST_F(StageControllerTest, ProgressIsTheStraightLineShareFromTheRunnersOwnStart) {
    StageController* stage = Stage();
    ASSERT_TRUE(stage);
    stage->Setup(1, false);
    // Index 0 measures from the player start and 1 to 3 from the computer starts. Progress is the
    // distance from that start, divided by the same distance plus what is left to the goal. Runner
    // 1 at (-2, 0, 10) is 10 from its start and 2 from the goal, which gives 10 / 12. An index
    // without a start gives 0.
    struct Case {
        Vector3 position;
        int index;
        float progress;
    } cases[] = {
        {{0, 0, 0}, 0, 0.0f},             // the player on its start
        {{0, 0, 10}, 0, 1.0f},            // on the goal
        {{0, 0, 5}, 0, 0.5f},             // halfway in a straight line
        {{-2, 0, 0}, 1, 0.0f},            // computer runner 1 on its own start
        {{-2, 0, 10}, 1, 10.0f / 12.0f},  // beside the goal: straight-line distances, not the course
        {{0, 0, 5}, 7, 0.0f},             // no such runner
    };
    for (const Case& c : cases)
        EXPECT_NEAR(stage->GetProgressRate(*Runner(c.position), c.index), c.progress, 1e-5f)
            << c.position.x << "," << c.position.z << " #" << c.index;
}

TEST_F(StageControllerTest, StartPointsAndAssemblePositionsComeFromTheStageAndTheSettings) {
    auto settings = std::make_shared<GameSettings>();
    // Start_01 and PlayerStart both lie at the origin in the small stage, so the positions
    // expected below equal the offsets themselves.
    settings->NpcAssembleOffset = {{-1.5f, 0, 0}, {1.5f, 0, 0}, {3, 0, 0}};
    settings->NpcBeforeAssembleOffset = {{-1.5f, 0, -6}};
    GameConstant::SetSettings(settings);
    StageController* stage = Stage();
    ASSERT_TRUE(stage);
    stage->Setup(1, false);
    std::vector<Vector3> positions;
    ASSERT_TRUE(stage->TryGetNPCAssemblePosition(positions));
    ASSERT_EQ(positions.size(), 3u);
    EXPECT_EQ(positions[2], Vector3(3, 0, 0));
    ASSERT_TRUE(stage->TryGetNPCBeforeAssemblePosition(positions));
    EXPECT_EQ(positions, std::vector<Vector3>{Vector3(-1.5f, 0, -6)});
    std::vector<hd::Transform*> starts;
    ASSERT_TRUE(stage->TryGetNPCStartPosition(starts));
    EXPECT_EQ(starts.size(), 3u);

    // The settings object is shared with GameConstant, so emptying the list here reaches the
    // controller without another Setup.
    settings->NpcAssembleOffset.clear();
    EXPECT_FALSE(stage->TryGetNPCAssemblePosition(positions));
    // The list still held the position from the call before. A failed call must empty it, or a
    // caller would place runners from stale values.
    EXPECT_TRUE(positions.empty());
    EXPECT_EQ(StageLoader::CheckRaceable(*stage),
              "the settings give no assemble offsets for the computer runners");
    GameConstant::SetSettings(nullptr);

    // This stage has neither a player start nor computer starts. CheckRaceable gives one reason,
    // and the player's comes first.
    StageController* bare = Stage(SmallStage(R"("start": "Start_01")"));
    ASSERT_TRUE(bare);
    // Starts away from zero so that the check below can see the failed call reset it.
    Vector3 p{1, 2, 3};
    hd::Quaternion r;
    EXPECT_FALSE(bare->TryGetPlayerStartPosition(p, r));
    EXPECT_EQ(p, Vector3::zero());
    EXPECT_FALSE(bare->TryGetNPCStartPosition(starts));
    EXPECT_EQ(StageLoader::CheckRaceable(*bare), "it has no player start point");
}

TEST_F(StageControllerTest, TheBonusCoinFactorIsTheChosenRowsAndOneWithoutARow) {
    StageController* stage = Stage();
    ASSERT_TRUE(stage);
    MasterData_BonusLevelData::BonusLevelData row;
    row.id = 6;
    row.bonus_level = 2;
    row.result_coin_correction = 1.75f;
    // The factor comes from the row passed in, and the stage has no stage-data row during a bonus
    // level.
    stage->Setup(2, true, &row);
    EXPECT_FLOAT_EQ(stage->resultCoinCorrection(), 1.75f);
    EXPECT_EQ(stage->stageData(), nullptr);
    // The same controller is set up again without a row, so the 1.75 from before must not linger.
    stage->Setup(2, true, nullptr);
    EXPECT_FLOAT_EQ(stage->resultCoinCorrection(), 1.0f);
    stage->Setup(2, false);  // no stage-data table loaded
    EXPECT_FLOAT_EQ(stage->resultCoinCorrection(), 1.0f);
    // With no table to say otherwise, the number is the environmentId in the stage's own layout.
    EXPECT_EQ(stage->GetEnvironmentId(), 3);
}

TEST_F(StageControllerTest, AStageWithEnvironmentZeroDoesNotLoad) {
    // Loads the text directly because Build would record the refused layout as a test failure, and
    // here the refusal is what is wanted.
    hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(SmallStage(R"("environmentId": 0)"), "bad");
    EXPECT_FALSE(layout);
    EXPECT_NE(layout.error.find("environments are numbered from 1"), std::string::npos) << layout.error;
}

TEST_F(StageControllerTest, ALowWallSwitchesEveryLowWallForThatRunnerOnly) {
    const int through = static_cast<int>(GameConstant::eLayer::ThroughWall);
    // Each runner has a layer of its own. Collisions are switched per pair of layers, which is how
    // one runner can pass the low walls while another still hits them.
    Character* second = Runner({0, 0, 0}, 21);
    Character* player = Runner({2, 0, 0}, 20);
    ThroughWall::SetActivateWall(*second, false);
    EXPECT_TRUE(hd::Physics::GetIgnoreLayerCollision(through, 21));
    EXPECT_FALSE(second->lowWallsCollide()) << "the runner's slide reads the same switch";
    EXPECT_TRUE(player->lowWallsCollide());
    // The ordinary walls must still stop the runner while the low ones let it through.
    EXPECT_FALSE(hd::Physics::GetIgnoreLayerCollision(static_cast<int>(GameConstant::eLayer::Wall), 21));
    // Checks the way back, and leaves the shared layer pair colliding again.
    ThroughWall::SetActivateWall(*second, true);
    EXPECT_FALSE(hd::Physics::GetIgnoreLayerCollision(through, 21));
}

TEST_F(StageControllerTest, TheCamerasStartShowGetsTheStagesPointsAndOffsets) {
    StageController* stage = Stage();
    ASSERT_TRUE(stage);
    // The two offsets differ in every axis, so a mix-up of start and goal would show.
    stage->_production_start_offset = {0, 2, -3};
    stage->_production_goal_offset = {1, 4, 0};
    stage->Setup(1, false);
    const MainCameraController::ProductionPoints points = stage->productionPoints();
    EXPECT_EQ(points.start.get(), stage->startTransform());
    EXPECT_EQ(points.goal.get(), stage->goalTransform());
    EXPECT_EQ(points.start_offset, Vector3(0, 2, -3));
    EXPECT_EQ(points.goal_offset, Vector3(1, 4, 0));
}

}  // namespace
