// The generated stages played as a person would: the player's runner, steered only by a held
// finger dragged towards the course's own path points, reaches the goal trigger of each one. The
// climbs, slides and hops are the runner's own reactions to the pieces, so a stage that asks for
// more than a runner can do fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bot/PathFollower.h"
#include "RaceFixture.h"
#include "StageGenerator.h"
#include "StageValidator.h"
#include "StageWriter.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLayoutTypes.h"

namespace {

class StageRunTest : public RaceFixture, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        NUK::RegisterTweenLayoutTypes();
        RegisterStageLayoutTypes();
    }

    /// Stage `n` built into the scene and set up; null (with the failure recorded) otherwise.
    StageController* LoadStage(int n) {
        hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(stages::WriteStage(stages::GenerateStage(n)),
                                                                 "Stage_" + std::to_string(n));
        EXPECT_TRUE(layout) << layout.error;
        hd::GameObject* root = layout ? hd::Instantiate(*layout.root) : nullptr;
        StageController* stage = root ? root->GetComponent<StageController>() : nullptr;
        if (stage) stage->Setup(n, false);
        return stage;
    }

    struct RunResult {
        bool reached = false;
        double seconds = 0.0;
        /// How often the runner began to climb, slide and hop or jump.
        int climbs = 0, slides = 0, jumps = 0;
        /// The lowest its feet came.
        float lowest = 0.0f;
        std::string trace;  // where the runner was, every few seconds
    };

    /// Runs stage `n`: a touch held from the start, dragged each frame towards the next path
    /// point the runner has not yet passed (along the course's +z), for at most `limit` seconds.
    RunResult Run(int n, double limit) {
        RunResult result;
        StageController* stage = LoadStage(n);
        if (!stage) return result;
        const std::vector<hd::Vector3> path = PathFollower::PathOf(*stage);
        EXPECT_GE(path.size(), 2u) << "stage " << n << " has no path";
        hd::Vector3 start;
        hd::Quaternion rotation;
        EXPECT_TRUE(stage->TryGetPlayerStartPosition(start, rotation));
        level.has_start = true;
        level.start_position = start;
        PlayerCharacter* player = CreatePlayer(start);
        player->IngameStart();
        Script().Press(Now() + 1, kCentre);

        PathFollower follower(path);
        const double begin = engine().clock();
        double traced = begin;
        std::ostringstream trace;
        State last = player->state();
        result.lowest = start.y;
        result.reached = SimulateUntil(limit, [&] {
            if (player->isGoal()) return true;
            const hd::Vector3 p = player->GetPosition();
            result.lowest = std::min(result.lowest, p.y);
            if (player->state() != last) {
                last = player->state();
                result.climbs += last == State::Climb;
                result.slides += last == State::Through;
                result.jumps += last == State::JumpOff;
            }
            Script().Move(Now() + 1, kCentre + follower.Drag(p, kScreenWidth));
            if (engine().clock() - traced >= 5.0) {
                traced = engine().clock();
                trace << " t" << static_cast<int>(traced - begin) << " (" << p.x << ", " << p.y << ", " << p.z
                      << ") " << static_cast<int>(player->state()) << " ->P" << follower.next() << ";";
            }
            return false;
        });
        result.seconds = engine().clock() - begin;
        result.trace = trace.str();
        return result;
    }
};

TEST_P(StageRunTest, AScriptedPlayerFollowingThePathReachesTheGoal) {
    const int n = GetParam();
    const stages::StagePlan plan = stages::GenerateStage(n);
    // Twice the time the course takes at the base run speed, with room for its climbs.
    const double limit = 2.0 * plan.goal.z / GameConstant::settings().BaseMoveSpeed + 20.0;
    const RunResult run = Run(n, limit);
    EXPECT_TRUE(run.reached) << "stage " << n << ": no goal within " << limit << " s;" << run.trace;
    std::printf("stage %d: the goal after %.1f s of play, %d climbs, %d slides, %d jumps, lowest %.2f\n", n,
                run.seconds, run.climbs, run.slides, run.jumps, run.lowest);
}

INSTANTIATE_TEST_SUITE_P(Stages, StageRunTest, ::testing::Values(1, 2, 3, 10, 50),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage" + std::to_string(info.param);
                         });

// Each move at the edge of what the validator lets a stage ask, done by the weakest runner (all
// levels 1) on the fixture's course: a stage that passes the validator is one a runner can finish.
TEST_F(StageRunTest, EveryMoveTheValidatorAllowsARunnerMakes) {
    const stages::RunnerLimits limits;
    // Each course lies beside the last, one runner at a time on it.
    struct Case {
        std::string what;
        std::function<void(float x)> course;
        float start_y, beyond_z, stand_y;  // where the runner starts and the move takes it
    };
    std::vector<Case> cases = {
        {"a step up of " + std::to_string(limits.step),
         [&](float x) {
             Floor({x, -0.5f, 0}, {6, 1, 10});
             Floor({x, limits.step - 0.5f, 15}, {6, 1, 20});
         },
         0.0f, 8.0f, limits.step},
        {"a slide under " + std::to_string(limits.slide) + " of low walls",
         [&](float x) {
             Floor({x, -0.5f, 10}, {6, 1, 30});
             LowWall({x, 0.875f, 6.0f + limits.slide * 0.5f}, {6, 0.85f, limits.slide}, 1.4f);
         },
         0.0f, 7.0f + limits.slide, 0.0f},
        {"a climb of " + std::to_string(limits.climb),
         [&](float x) {
             Floor({x, -0.5f, 0}, {6, 1, 12});
             Wall({x, limits.climb * 0.5f, 6.8f}, {6, limits.climb, 1.6f});
             Floor({x, limits.climb - 0.5f, 17.6f}, {6, 1, 20});
         },
         0.0f, 9.0f, limits.climb},
    };
    for (float drop : {0.0f, 2.0f, limits.drop}) {
        const float reach = limits.HopReach(drop);
        cases.push_back({"a hop over " + std::to_string(reach) + " dropping " + std::to_string(drop),
                         [this, drop, reach](float x) {
                             Floor({x, drop - 0.5f, 2}, {6, 1, 12});
                             Floor({x, -0.5f, 8 + reach + 10}, {6, 1, 20});
                         },
                         drop, 8 + reach + 1.0f, 0.0f});
    }
    float x = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 20.0f;
        c.course(x);
        auto* runner = CreateRunner({x, c.start_y, 0});
        runner->IngameStart();
        runner->move = true;
        const bool done = SimulateUntil(20.0, [&] {
            const hd::Vector3 p = runner->GetPosition();
            return p.z > c.beyond_z && std::abs(p.y - c.stand_y) < 0.1f;
        });
        const hd::Vector3 p = runner->GetPosition();
        EXPECT_TRUE(done) << "the runner ended at (" << p.x - x << ", " << p.y << ", " << p.z << ")";
        runner->move = false;
        runner->IngameEnd();
    }
}

}  // namespace
