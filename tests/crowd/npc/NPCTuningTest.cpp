// The opponents' styles against every generated stage: three opponents race each stage without a
// player (each stage its own test, so ctest spreads them), and each prints its row of the table
// (docs/npc.md): how many finish and in what time. On every stage one must finish within three
// times the straight line from start to goal at the base move speed. On an open course the goal
// style must be the fastest and the gimmick style take the most gimmicks.
//
// On the stages the stage's own gimmick spawner runs, with the kinds the player has unlocked by
// then; on the open course fixed gimmick points stand in (one counts as taken when an opponent
// passes within kTakeDistance of it). The zombie points stay empty until the crowd races along.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>

#include <fmt/format.h>

#include "GimmickRace.h"
#include "NpcRaceFixture.h"
#include "RigPool.h"
#include "StageGenerator.h"
#include "StageWriter.h"
#include "framework/tween/TweenLayoutTypes.h"
#include "data/masterdata/MasterData_Gimmick.h"
#include "level/gimmick/GimmickLayoutTypes.h"
#include "level/gimmick/GimmickManager.h"
#include "level/gimmick/Gimmick_Base.h"
#include "level/stage/StageController.h"
#include "level/stage/StageLayoutTypes.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace {

using hd::Vector3;

constexpr float kTakeDistance = 1.2f;

/// A course as the opponents see it: its row and goal, and its gimmicks: those its spawner placed,
/// or else stand-in points, each taken once.
class TuningStage final : public NPCStage {
public:
    const MasterData_StageData::StageData* row = nullptr;
    Vector3 start;
    Vector3 goal;
    GimmickManager* spawner = nullptr;
    std::vector<Vector3> points;
    std::vector<bool> taken;

    const MasterData_StageData::StageData* stageData() const override { return row; }
    Vector3 goalPosition() const override { return goal; }
    void FillGimmicks(NPCThoughtSnapshot& snapshot) const override {
        if (spawner) {
            for (const auto& g : spawner->GetGimmickList())
                if (g) snapshot.AddGimmick(g->position(), g->isAvailable());
        }
        for (size_t i = 0; i < points.size(); ++i) snapshot.AddGimmick(points[i], !taken[i]);
    }
};

struct Finish {
    eNPCStyle style = eNPCStyle::Nomal;
    double seconds = -1.0;  // -1: did not finish
    int gimmicks = 0;
    double progress = 0.0;  // along the straight line from start to goal at the end, 0 to 1
};
struct StageResult {
    int number = 0;
    float length = 0.0f;  // straight line from start to goal
    double limit = 0.0;   // three times the length at the base move speed
    std::array<Finish, 3> finishes;
    int finished() const {
        return static_cast<int>(std::count_if(finishes.begin(), finishes.end(),
                                              [](const Finish& f) { return f.seconds >= 0.0; }));
    }
    double best() const {
        double b = -1.0;
        for (const Finish& f : finishes)
            if (f.seconds >= 0.0 && (b < 0.0 || f.seconds < b)) b = f.seconds;
        return b;
    }
};

class NPCTuningTest : public NpcRaceFixture {
protected:
    void SetUp() override {
        NpcRaceFixture::SetUp();
        NUK::RegisterTweenLayoutTypes();
        RegisterStageLayoutTypes();
        AddAllSkinModels();
        RegisterGimmickLayoutTypes();
        for (int id = 1; id < 8; ++id)
            AddRigPool(*pack, Gimmick_Base::PrefabName(id), "gimmick/" + Gimmick_Base::PrefabName(id) + ".json");
        MakeManager();
        manager->SetStage(&course);
        for (NonPlayerCharacter* npc : manager->GetCharacters()) gimmick_level.runners.push_back(npc);
        hd::EventLog::SetWatcher([](const nlohmann::ordered_json& line) {
            if (line["event"] != "gimmick") return;
            const int slot = line["slot"].get<int>();
            if (slot >= 0 && slot < static_cast<int>(TakenBySlot().size())) ++TakenBySlot()[slot];
        });
    }
    void TearDown() override {
        hd::EventLog::SetWatcher(nullptr);
        NpcRaceFixture::TearDown();
    }

    /// The kinds a player has unlocked on reaching stage `number` (each after its count of cleared
    /// stages).
    static void UnlockGimmicksFor(int number) {
        auto& list = record().gimmickList;
        list.clear();
        for (const auto& row : MasterDataManager::instance()->Get<MasterData_Gimmick>()->rows()) {
            SaveData_Gimmick g;
            g.id = row.id;
            g.isOpen = row.stage_clear_count <= number - 1;
            list.push_back(g);
        }
    }

    /// Races stage `number` to the end (all three in, or twice the target time gone).
    StageResult RaceStage(int number) {
        StageResult result;
        result.number = number;
        record().stage = number;
        // Each stage its own draws of styles and corrections, whichever stages run before it.
        hd::Random::InitState(static_cast<uint32_t>(number));
        hd::LayoutResult layout =
            hd::LayoutLoader::LoadFromText(stages::WriteStage(stages::GenerateStage(number)), "stage");
        EXPECT_TRUE(layout) << layout.error;
        if (!layout) return result;
        hd::GameObject* root = hd::Instantiate(*layout.root);
        auto* controller = root->GetComponent<StageController>();
        controller->Setup(number, false);
        course.row = controller->stageData();
        course.goal = controller->goalTransform()->position();
        course.start = controller->startTransform()->position();
        course.points.clear();
        course.taken.clear();
        // The stage's spawner on its spawn points' node.
        hd::Transform* node = root->transform()->FindDescendant("GimmickManager");
        course.spawner = node ? node->gameObject()->GetComponent<GimmickManager>() : nullptr;
        EXPECT_NE(course.spawner, nullptr);
        UnlockGimmicksFor(number);

        const Vector3 start = controller->startTransform()->position();
        const Vector3 goal = controller->goalTransform()->position();
        result.length = (goal - start).magnitude();
        result.limit = 3.0 * result.length / GameConstant::settings().BaseMoveSpeed;
        level.has_start = true;
        level.start_position = start;

        std::vector<Vector3> before;
        std::vector<hd::Transform*> starts;
        EXPECT_TRUE(controller->TryGetNPCBeforeAssemblePosition(before));
        EXPECT_TRUE(controller->TryGetNPCStartPosition(starts));
        manager->StageSetup();
        EXPECT_TRUE(RunToEnd(manager->InGameSetUp(before, true)));
        EXPECT_TRUE(RunToEnd(manager->MatchingComplete(starts)));
        if (course.spawner) course.spawner->SetLevel(&gimmick_level);
        const auto npcs = manager->GetCharacters();
        controller->Setup({npcs.begin(), npcs.end()});
        controller->StartInGame();
        Run(2.0 * result.limit, result);
        controller->EndInGame();
        course.spawner = nullptr;
        // The next stage starts from a clean scene, as the level set-up replaces the stage.
        hd::Destroy(root);
        Frame();
        return result;
    }

    /// Races the set-up opponents until all three are in or `seconds` have passed, recording each
    /// one's finish time and the gimmicks it took.
    void Run(double seconds, StageResult& result) {
        const auto npcs = manager->GetCharacters();
        for (size_t i = 0; i < npcs.size(); ++i) result.finishes[i].style = npcs[i]->style();
        TakenBySlot().fill(0);
        manager->IngameStart(nullptr);
        const double begin = engine().clock();
        SimulateUntil(seconds, [&] {
            for (size_t i = 0; i < npcs.size(); ++i) {
                Finish& f = result.finishes[i];
                if (f.seconds < 0.0 && npcs[i]->isGoal()) f.seconds = engine().clock() - begin;
                for (size_t g = 0; g < course.points.size(); ++g) {
                    if (course.taken[g]) continue;
                    const Vector3 d = course.points[g] - npcs[i]->GetPosition();
                    if (Vector3{d.x, 0.0f, d.z}.magnitude() < kTakeDistance && std::fabs(d.y) < 2.0f) {
                        course.taken[g] = true;
                        ++f.gimmicks;
                    }
                }
            }
            return result.finished() == 3;
        });
        for (size_t i = 0; i < npcs.size(); ++i) result.finishes[i].gimmicks += TakenBySlot()[i];
        const Vector3 line = course.goal - course.start;
        for (size_t i = 0; i < npcs.size(); ++i)
            result.finishes[i].progress = Vector3::Dot(npcs[i]->GetPosition() - course.start, line) /
                                          std::max(line.sqrMagnitude(), 1e-6f);
        Character* winner = nullptr;
        manager->IsSomeoneGoal(winner);
        manager->IngameEnd(winner);
    }

    TuningStage course;
    RaceGimmickLevel gimmick_level;

private:
    /// Gimmicks taken in this race, by the spawner's runner slot (the event stream's watcher is a
    /// plain function).
    static std::array<int, 3>& TakenBySlot() {
        static std::array<int, 3> counts{};
        return counts;
    }
};

const char* StyleName(eNPCStyle style) {
    static constexpr const char* kNames[] = {"normal", "goal", "avoid-zombie", "player", "gimmick"};
    return kNames[static_cast<int>(style)];
}

// One row of the table per stage: how many of the three finish, the first one's time, and each
// one's time (-1: not in; then how far along the straight line it got), style and gimmicks.
class EveryStage : public NPCTuningTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryStage, OneOfThreeOpponentsFinishesWithinThreeTimesTheStraightLineAtBaseSpeed) {
    const StageResult r = RaceStage(GetParam());
    std::string row = fmt::format("| {} | {:.0f} | {:.0f} | {} | {:.1f} |", r.number, r.length, r.limit,
                                  r.finished(), r.best());
    for (const Finish& f : r.finishes)
        row += f.seconds >= 0.0 ? fmt::format(" {:.1f} {} {} |", f.seconds, StyleName(f.style), f.gimmicks)
                                : fmt::format(" out at {:.0f} % {} {} |", 100.0 * f.progress,
                                              StyleName(f.style), f.gimmicks);
    std::printf("%s\n", row.c_str());
    std::fflush(stdout);
    EXPECT_GE(r.best(), 0.0) << "nobody finished stage " << r.number;
    EXPECT_LE(r.best(), r.limit) << "stage " << r.number << ": the first one in is late";
}

INSTANTIATE_TEST_SUITE_P(GeneratedStages, EveryStage, ::testing::Range(1, stages::kStageCount + 1));

// An open field 40 wide with gimmick points off the straight line on both sides: each style races
// three opponents of its own, uncorrected, side by side.
TEST_F(NPCTuningTest, OnAnOpenCourseTheGoalStyleIsFastestAndTheGimmickStyleTakesMost) {
    Floor({0.0f, -0.5f, 60.0f}, {40.0f, 1.0f, 140.0f});
    Goal({0.0f, 2.0f, 110.0f}, {40.0f, 4.0f, 2.0f});
    course.row = nullptr;
    course.goal = {0.0f, 0.0f, 110.0f};
    std::map<eNPCStyle, std::pair<double, int>> by_style;  // mean time, gimmicks
    std::printf("style         mean time  gimmicks\n");
    for (int style = 0; style < static_cast<int>(eNPCStyle::Max); ++style) {
        course.points.clear();
        for (int i = 0; i < 10; ++i)
            for (float x : {-8.0f, 0.0f, 8.0f})
                course.points.push_back(
                    {x + ((i % 2) ? 3.0f : -3.0f), 0.5f, 12.0f + 10.0f * static_cast<float>(i)});
        course.taken.assign(course.points.size(), false);
        SetUpRace({0.0f, 0.0f, 0.0f}, 8.0f);
        for (NonPlayerCharacter* npc : manager->GetCharacters()) npc->SetStyle(static_cast<eNPCStyle>(style));
        StageResult r;
        Run(60.0, r);
        ASSERT_EQ(r.finished(), 3) << StyleName(static_cast<eNPCStyle>(style));
        double time = 0.0;
        int gimmicks = 0;
        for (const Finish& f : r.finishes) {
            time += f.seconds / 3.0;
            gimmicks += f.gimmicks;
        }
        by_style[static_cast<eNPCStyle>(style)] = {time, gimmicks};
        std::printf("%-12s  %9.2f  %8d\n", StyleName(static_cast<eNPCStyle>(style)), time, gimmicks);
    }
    std::fflush(stdout);
    for (const auto& [style, figures] : by_style) {
        if (style != eNPCStyle::PriorityGoal) {
            EXPECT_LT(by_style[eNPCStyle::PriorityGoal].first, figures.first) << StyleName(style);
        }
        if (style != eNPCStyle::PriorityGimmick) {
            EXPECT_GT(by_style[eNPCStyle::PriorityGimmick].second, figures.second) << StyleName(style);
        }
    }
}

}  // namespace
