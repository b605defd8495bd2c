// The stages the build makes: every one laid out and checked as the build does, the difficulty
// curve, and the validator catching each kind of broken stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "StageFixture.h"
#include "StageGenerator.h"
#include "StageValidator.h"
#include "StageWriter.h"
#include "level/settings/GameSettings.h"

namespace {

using json = nlohmann::json;

class StageContentTest : public StageFixture {
protected:
    // Returns the shipped settings by value, so a test can alter its own copy, as the crowd case
    // below does.
    static GameSettings Shipped() {
        auto s = GameSettings::LoadFile(std::string(HORDEDASH_SOURCE_ASSETS) + "/settings/GameSettings.json");
        return *s;
    }
    // Returns the problems found, with an empty list meaning the stage passes. Text that does not
    // load gives the loader's error as its one problem, so an unreadable stage cannot pass for a
    // good one.
    static std::vector<std::string> Check(const std::string& text, bool bonus, const GameSettings& settings,
                                          const stages::RunnerLimits& limits = {}) {
        hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(text, "stage");
        if (!layout) return {layout.error};
        return stages::ValidateStage(*layout.root, bonus, settings, limits);
    }
    static std::string Joined(const std::vector<std::string>& v) {
        std::string s;
        for (const auto& p : v) s += p + "\n";
        return s;
    }
};

TEST_F(StageContentTest, EveryStageAndBonusStagePassesTheValidator) {
    const GameSettings settings = Shipped();
    for (int n = 1; n <= stages::kStageCount; ++n) {
        // The plan is written to text and loaded again before it is checked, so a mistake in the
        // writer shows up here as well as one in the generator.
        const auto problems = Check(stages::WriteStage(stages::GenerateStage(n)), false, settings);
        EXPECT_TRUE(problems.empty()) << "Stage " << n << ":\n" << Joined(problems);
    }
    for (int n = 1; n <= 6; ++n) {
        const auto problems = Check(stages::WriteStage(stages::GenerateBonus(n)), true, settings);
        EXPECT_TRUE(problems.empty()) << "Bonus " << n << ":\n" << Joined(problems);
    }
}

TEST_F(StageContentTest, TheSameStageIsLaidOutTheSameEveryTime) {
    // Each side generates the stage afresh, and the whole written text is compared. State left
    // over from an earlier call, or a random source without a fixed seed, would make the two
    // differ.
    for (int n : {1, 42, 99})
        EXPECT_EQ(stages::WriteStage(stages::GenerateStage(n)), stages::WriteStage(stages::GenerateStage(n)));
    EXPECT_EQ(stages::WriteStage(stages::GenerateBonus(3)), stages::WriteStage(stages::GenerateBonus(3)));
}

TEST_F(StageContentTest, DifficultyRisesWithTheStageNumber) {
    // Gives 0 for a plan without such a wall. The name must begin with "Wall", so other blocks on
    // the same layer do not count.
    auto tallest_wall = [](const stages::StagePlan& p) {
        float h = 0;
        for (const auto& b : p.blocks)
            if (b.layer == 14 && b.name.find("Wall") == 0) h = std::max(h, b.size.y);
        return h;
    };
    // Carries the crowd size from one stage to the next. Equal sizes pass, so the curve may level
    // off at its cap but may not dip.
    int previous = 0;
    // Indexed directly by environment number, 1 to 4. Slot 0 is there to keep the numbers
    // unshifted and is not checked.
    bool environments[5] = {};
    for (int n = 1; n <= stages::kStageCount; ++n) {
        const stages::StagePlan plan = stages::GenerateStage(n);
        EXPECT_GE(static_cast<int>(plan.zombies.size()), previous) << "stage " << n;
        EXPECT_LE(static_cast<int>(plan.zombies.size()), stages::kZombieMax);
        EXPECT_EQ(static_cast<int>(plan.zombies.size()), stages::ZombieCount(n));
        previous = static_cast<int>(plan.zombies.size());
        environments[plan.environment] = true;
    }
    // Pins one point of the curve to a plain number. As the loop above allows no drop, the stages
    // after 80 have at least this many zombies too.
    EXPECT_EQ(stages::GenerateStage(80).zombies.size(), 500u);
    EXPECT_TRUE(environments[1] && environments[2] && environments[3] && environments[4]);
    // The introduction is short; later courses are long, with taller walls and faster zombies.
    const auto s1 = stages::GenerateStage(1), s3 = stages::GenerateStage(3), s20 = stages::GenerateStage(20),
               s90 = stages::GenerateStage(90);
    // The comparisons use stages far apart, so neighbouring courses remain free to vary in length,
    // wall height and speed.
    EXPECT_LT(s1.goal.z, 90.0f);
    EXPECT_LT(s1.goal.z, s3.goal.z);
    EXPECT_LT(s20.goal.z, s90.goal.z);
    EXPECT_LT(tallest_wall(s3), tallest_wall(s90));
    auto mean_speed = [](const stages::StagePlan& p) {
        float sum = 0;
        for (const auto& z : p.zombies) sum += z.speed;
        // The mean is compared rather than the sum, because later stages have more zombies and a
        // sum would rise even at equal speeds. The plan must have at least one zombie: 0 divided
        // by 0 is not a number, and every less-than check on it fails.
        return sum / p.zombies.size();
    };
    EXPECT_LT(mean_speed(s20), mean_speed(s90));
    EXPECT_FALSE(stages::GenerateStage(3).keys.empty()) << "the first key comes on stage 3";
}

// Applies a change to a stage's layout and returns what the validator says of it.
template <class F>
std::string Broken(int stage, bool bonus, F change, const GameSettings& settings,
                   const stages::RunnerLimits& limits = {}) {
    // Starts from a generated stage, which the test above shows to be valid, so what the validator
    // reports comes from the change, the settings or the limits handed in.
    json j =
        json::parse(stages::WriteStage(bonus ? stages::GenerateBonus(stage) : stages::GenerateStage(stage)));
    // The change edits the parsed tree in place. It is then dumped to text and loaded like any
    // stage file.
    change(j);
    hd::LayoutResult layout = hd::LayoutLoader::LoadFromText(j.dump(), "stage");
    // A layout the loader refuses gives its error as the result, so a case can expect a message
    // from either the loader or the validator.
    if (!layout) return layout.error;
    std::string s;
    for (const auto& p : stages::ValidateStage(*layout.root, bonus, settings, limits)) s += p + "\n";
    return s;
}

// Returns a reference into the tree, so an edit through it changes the stage itself. A missing
// name throws: a renamed node then stops the test instead of leaving the stage unbroken and the
// case misleading.
json& Child(json& node, const std::string& name) {
    for (auto& c : node["children"])
        if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
}

TEST_F(StageContentTest, TheValidatorNamesWhatIsWrong) {
    const GameSettings settings = Shipped();
    // Two cases leave the layout alone and tighten the rules instead: a crowd limit of 10 against
    // the 26 zombies of stage 3, and 5 seconds for a bonus run.
    GameSettings small_crowd = settings;
    small_crowd.ZombieMax = 10;
    stages::RunnerLimits hurried;
    hurried.bonus_time_limit = 5.0f;
    // The problems are worked out while the array is being filled, before the loop looks at them.
    // The expected text is a part of the message, so a case still passes when its change causes
    // further problems.
    struct Case {
        const char* what;
        std::string problems;
        const char* expected;
    } cases[] = {
        {"a hole in the middle of the course",
         Broken(
             2, false,
             [](json& j) {
                 // Must be a reference, or the erase below would cut the block out of a copy.
                 auto& course = Child(j, "Course")["children"];
                 // The middle one of the ground blocks, by where they start.
                 std::vector<std::pair<float, size_t>> starts;
                 for (size_t i = 0; i < course.size(); ++i) {
                     // The position is the block's centre and the z scale its length, so a block
                     // centred at 20 and 10 long starts at 15.
                     const float z = course[i]["transform"]["position"][2].get<float>() -
                                     course[i]["transform"]["scale"][2].get<float>() / 2;
                     // The index is kept beside the start because sorting loses the order in the
                     // file, and the erase needs the place in the original array.
                     if (course[i]["layer"] == 10) starts.push_back({z, i});
                 }
                 std::sort(starts.begin(), starts.end());
                 // With five ground blocks this takes index 2, the third by start, which leaves
                 // ground on both sides of the hole.
                 course.erase(course.begin() + static_cast<long>(starts[starts.size() / 2].second));
             },
             settings),
         "the goal cannot be reached"},
        {"a low wall without its far side",
         Broken(
             2, false, [](json& j) { Child(j, "LowWalls")["children"][0]["children"].erase(3); }, settings),
         "no object at \"ThroughArea\""},
        {"a wall on the scenery layer",
         Broken(
             1, false,
             [](json& j) {
                 // The loop does not stop at the first match, so every wall block of the course
                 // moves to the scenery layer.
                 for (auto& b : Child(j, "Course")["children"])
                     if (b["layer"] == 14) b["layer"] = 9;
             },
             settings),
         "a solid piece on layer 9"},
        {"a zombie in the air",
         Broken(
             1, false, [](json& j) { Child(j, "Zombies")["children"][0]["transform"]["position"][1] = 6.0; },
             settings),
         "a zombie at"},
        {"a gimmick point off the course",
         Broken(
             5, false,
             [](json& j) { Child(j, "GimmickManager")["children"][0]["transform"]["position"][0] = 30.0; },
             settings),
         "a gimmick spawn point at"},
        {"gimmick points without their spawner",
         Broken(
             5, false, [](json& j) { Child(j, "GimmickManager").erase("components"); }, settings),
         "gimmick spawn points without a GimmickManager"},
        {"more zombies than the crowd holds",
         Broken(
             3, false, [](json&) {}, small_crowd),
         "26 zombies, more than the crowd holds (10)"},
        {"a bonus run too long for its time",
         Broken(
             1, true, [](json&) {}, settings, hurried),
         "its coins take"},
        {"no computer start points",
         Broken(
             1, false, [](json& j) { j["components"][0].erase("npcStarts"); }, settings),
         "it needs three computer start points"},
    };
    // On failure the whole list of problems is printed, which shows what the validator said in
    // place of the expected message.
    for (const Case& c : cases)
        EXPECT_NE(c.problems.find(c.expected), std::string::npos) << c.what << ":\n" << c.problems;
}

}  // namespace
