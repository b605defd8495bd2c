/*
 * Checks how game settings are read from JSON: good values replace defaults, while a bad one is
 * reported under its field name and leaves its default in place. Most tests pass a short text to
 * ReadJson, which returns the number of problems, and then look at the settings object. The
 * fixture routes error logs and settings_error events into two global lists. A test that reads
 * several texts clears the lists it checks before each one, so that the counts belong to one text.
 */
#include "level/settings/GameSettings.h"

#include <gtest/gtest.h>

#include "platform/app/EventLog.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Paths.h"

namespace {

// Both lists are at namespace scope, so the callbacks installed in SetUp can fill them without
// capturing anything.
std::vector<std::string> g_errors;
std::vector<std::string> g_event_fields;

class GameSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_errors.clear();
        g_event_fields.clear();
        hd::Log::SetSink([](hd::eLogLevel level, std::string_view, std::string_view message) {
            if (level == hd::eLogLevel::Error) g_errors.emplace_back(message);
        });
        hd::EventLog::SetWatcher([](const nlohmann::ordered_json& line) {
            // Other events are ignored, so the list holds just the field names of settings errors,
            // in the order they were reported.
            if (line["event"] == "settings_error") g_event_fields.push_back(line["field"].get<std::string>());
        });
        hd::Paths::SetAssetsPath(HORDEDASH_SOURCE_ASSETS);
    }
};

TEST_F(GameSettingsTest, TheShippedFileReadsCleanlyWithWorkingCrowdAndOffsets) {
    auto settings = GameSettings::LoadFile(GameSettings::DefaultPath());
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(g_errors.empty()) << g_errors.front();
    EXPECT_EQ(settings->MaxCoinNum, 9999);
    // The sizes are asserted, not just expected, because the loop below indexes the offsets.
    ASSERT_EQ(settings->NpcAssembleOffset.size(), 3u);
    ASSERT_EQ(settings->NpcBeforeAssembleOffset.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(settings->NpcAssembleOffset[i], hd::Vector3::zero()) << i;  // never on the player
        // Starting at i + 1 compares each pair once: 0 with 1, 0 with 2, and 1 with 2. No two
        // followers may share a place.
        for (int k = i + 1; k < 3; ++k)
            EXPECT_NE(settings->NpcAssembleOffset[i], settings->NpcAssembleOffset[k]);
    }
    // clingRange defaults to 0, so a positive value shows that the file really sets it.
    EXPECT_GT(settings->zombieSettings.clingRange, 0.0f);
    EXPECT_GT(settings->zombieSettings.tumbleTime, 0.0f);
}

TEST_F(GameSettingsTest, TheShippedFileListsEveryField) {
    // A field missing from the file silently takes its default; the file is meant to show them all.
    auto text = hd::Files::ReadAll(GameSettings::DefaultPath());
    ASSERT_TRUE(text);
    // An ordered document keeps the keys as the file has them; the plain json type would sort them
    // by name and spoil the order check below.
    auto doc = nlohmann::ordered_json::parse(hd::ToText(text.value()));
    GameSettings settings;
    std::vector<std::string> order;
    GameSettings::VisitFields(settings, [&](const char* name, auto&, const SettingRange&) {
        order.emplace_back(name);
        EXPECT_TRUE(doc.contains(name)) << name;
    });
    std::vector<std::string> in_file;
    for (auto it = doc.begin(); it != doc.end(); ++it) in_file.push_back(it.key());
    // Comparing the whole lists also catches a key the code doesn't know and fields written in
    // another order than VisitFields visits them.
    EXPECT_EQ(in_file, order);
}

// Every text pairs one bad entry with a good PlayerLevelMax, to show that an error doesn't stop
// the rest from being read. Wrong types, wrong lengths and unknown keys each count as one problem.
// Nested fields are reported by a dotted path, such as zombieSettings.reach; when the group itself
// is not an object, the group's name is used.
TEST_F(GameSettingsTest, BadValuesAreReportedByFieldAndKeepTheirDefault) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"MaxCoinNum":"lots","PlayerLevelMax":50})", "MaxCoinNum"},
        {R"({"MaxCoinNum":12.5,"PlayerLevelMax":50})", "MaxCoinNum"},
        {R"({"GiftLottery":[1,2,3],"PlayerLevelMax":50})", "GiftLottery"},
        {R"({"SkinDarkColor":[1,1,1],"PlayerLevelMax":50})", "SkinDarkColor"},
        {R"({"NpcAssembleOffset":[[1,2]],"PlayerLevelMax":50})", "NpcAssembleOffset"},
        {R"({"zombieSettings":{"clingRange":"far"},"PlayerLevelMax":50})", "zombieSettings.clingRange"},
        {R"({"zombieSettings":{"reach":1},"PlayerLevelMax":50})", "zombieSettings.reach"},
        {R"({"zombieSettings":3,"PlayerLevelMax":50})", "zombieSettings"},
        {R"({"MaxCoinNumber":5,"PlayerLevelMax":50})", "MaxCoinNumber"},
    };
    for (const Case& c : cases) {
        g_errors.clear();
        g_event_fields.clear();
        GameSettings settings;
        EXPECT_EQ(GameSettings::ReadJson(c.json, "test", settings), 1) << c.json;
        EXPECT_EQ(settings.PlayerLevelMax, 50) << "the good field is read: " << c.json;
        EXPECT_EQ(settings.MaxCoinNum, 9999);
        EXPECT_EQ(settings.GiftLottery, (GameSettings{}.GiftLottery));
        EXPECT_EQ(settings.NpcAssembleOffset.size(), 3u);
        EXPECT_EQ(settings.zombieSettings.clingRange, 0.0f);
        ASSERT_EQ(g_errors.size(), 1u) << c.json;
        EXPECT_NE(g_errors[0].find(c.field), std::string::npos) << g_errors[0];
        EXPECT_EQ(g_event_fields, std::vector<std::string>{c.field});
    }
}

// Here the types are right but a value is out of range. One bad element rejects its whole array:
// -15 in GiftLottery also discards the valid 50 and 20 before it. The number 1e39 fits a double
// but exceeds the largest float, about 3.4e38.
TEST_F(GameSettingsTest, ValuesOutsideTheirRangeAreReportedByFieldAndKeepTheirDefault) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"MaxCoinNum":-1})", "MaxCoinNum"},                        // a count
        {R"({"GimmickSpawnSpan":0})", "GimmickSpawnSpan"},             // a span between attempts
        {R"({"GimmickSpeedUpTime":-0.5})", "GimmickSpeedUpTime"},      // a duration
        {R"({"GimmickSpawnRate":1.5})", "GimmickSpawnRate"},           // a chance
        {R"({"BaseMoveSpeed":0})", "BaseMoveSpeed"},                   // a speed
        {R"({"InputDirectionCorrectionValue":0})", "InputDirectionCorrectionValue"},  // a divisor
        {R"({"PameterLevelMax":0})", "PameterLevelMax"},
        {R"({"ZombieMax":2000000000})", "ZombieMax"},                  // a buffer size
        {R"({"GiftLottery":[50,20,-15,10,5]})", "GiftLottery"},        // one weight of five
        {R"({"GimmickRankingActivateRate":[100,100,101,100]})", "GimmickRankingActivateRate"},
        {R"({"SkinDarkColor":[0.1,0.1,0.12,2]})", "SkinDarkColor"},
        {R"({"zombieSettings":{"clingRange":-1}})", "zombieSettings.clingRange"},
        {R"({"RotateSpeed":1e39})", "RotateSpeed"},                    // infinite as a float
        {R"({"NamePositionDelta":[0,1e39,0]})", "NamePositionDelta"},
    };
    const GameSettings defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        g_errors.clear();
        g_event_fields.clear();
        GameSettings settings;
        EXPECT_EQ(GameSettings::ReadJson(c.json, "test", settings), 1);
        ASSERT_EQ(g_errors.size(), 1u);
        EXPECT_NE(g_errors[0].find(c.field), std::string::npos) << g_errors[0];
        EXPECT_EQ(g_event_fields, std::vector<std::string>{c.field});
        // Comparing the whole struct also catches a bad value that spills into another field.
        EXPECT_TRUE(settings == defaults) << "every field keeps its default";
    }
}

// Covers values that must be accepted: an empty offset list, a negative RespawnHeight, a group
// with just one of its fields, and values on the very edge of their range, such as 0 for
// MaxCoinNum and 1 for GimmickSpawnRate.
TEST_F(GameSettingsTest, ValuesOfTheRightTypeReplaceTheDefaults) {
    GameSettings settings;
    const char* json =
        R"({"PlayerDefaultName":"Ace","ChestGetCoin":[1,2,3,4],"NpcAssembleOffset":[],)"
        R"("NamePositionDelta":[0,2,0.5],"zombieSettings":{"clingDelay":0.25},"RespawnHeight":-9,)"
        R"("MaxCoinNum":0,"GimmickSpawnRate":1,"GimmickSpeedUpTime":0,"ZombieMax":100000})";  // range ends
    EXPECT_EQ(GameSettings::ReadJson(json, "test", settings), 0);
    EXPECT_EQ(settings.PlayerDefaultName, "Ace");
    EXPECT_EQ(settings.ChestGetCoin, (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(settings.NpcAssembleOffset.empty());
    EXPECT_EQ(settings.NamePositionDelta, hd::Vector3(0, 2, 0.5f));
    EXPECT_EQ(settings.zombieSettings.clingDelay, 0.25f);
    EXPECT_EQ(settings.RespawnHeight, -9);
    EXPECT_EQ(settings.MaxCoinNum, 0);
    EXPECT_EQ(settings.GimmickSpawnRate, 1.0f);
    EXPECT_EQ(settings.ZombieMax, 100000);
}

// When the text as a whole is refused, the result is a single error, however much it contains. The
// cases are broken syntax, an array in place of an object, and nesting twelve levels deep.
TEST_F(GameSettingsTest, AnUnreadableFileGivesTheDefaults) {
    // A number beyond a double is refused by the parser, so it fails the whole file.
    for (const char* text : {"{not json", "[1,2]", "[[[[[[[[[[[[1]]]]]]]]]]]]", R"({"ThrowPower":1e999})"}) {
        g_errors.clear();
        GameSettings settings;
        EXPECT_EQ(GameSettings::ReadJson(text, "test", settings), 1) << text;
        EXPECT_EQ(g_errors.size(), 1u);
    }
    g_errors.clear();
    // A missing file still gives a usable settings object with the defaults, plus one logged
    // error.
    auto missing = GameSettings::LoadFile("/nonexistent/GameSettings.json");
    EXPECT_EQ(missing->MaxCoinNum, 9999);
    EXPECT_EQ(g_errors.size(), 1u);
}

// Levels run from 1 to 30, both included: 0 becomes 1, 30 stays, and 31 becomes 30.
TEST_F(GameSettingsTest, ParameterLevelsAreClampedToTheirRange) {
    GameSettings settings;
    struct Case {
        int level, clamped;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {15, 15}, {30, 30}, {31, 30}, {1000, 30}};
    for (const Case& c : cases) EXPECT_EQ(settings.ClampParameterLevel(c.level), c.clamped) << c.level;
}

}  // namespace
