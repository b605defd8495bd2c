/*
 * Tests the tables' row handling and their two encodings without a manager, files or frames. Two
 * helpers turn id and coin pairs into a table and back, so comparisons also cover the order of the
 * rows. The codec tests feed in strings and check either the decoded table or that a failure
 * carries an error text.
 */
#include <gtest/gtest.h>

#include "AllTables.h"
#include "data/masterdata/MasterDataCodec.h"

namespace {

// Duplicate ids are kept as given, which the tests below depend on. The middle column stays 0
// because only id and coin are compared.
MasterData_ComebackCoinParameter Rows(std::vector<std::pair<int, int>> id_coin) {
    MasterData_ComebackCoinParameter t;
    for (auto [id, coin] : id_coin) t.comebackCoinParameter.push_back({id, 0, coin});
    return t;
}

std::vector<std::pair<int, int>> IdsAndCoins(const MasterData_ComebackCoinParameter& t) {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : t.comebackCoinParameter) out.emplace_back(r.id, r.coin);
    return out;
}

}  // namespace

TEST(MasterDataTableTest, FindAndRemove) {
    MasterData_ComebackCoinParameter empty;
    EXPECT_EQ(empty.Find(1), nullptr);
    EXPECT_FALSE(empty.Remove(1));

    auto t = Rows({{1, 10}, {2, 20}, {2, 21}, {3, 30}});
    ASSERT_NE(t.Find(2), nullptr);
    EXPECT_EQ(t.Find(2)->coin, 20) << "the first row of an id wins";
    EXPECT_EQ(t.Find(4), nullptr);
    // Both rows with id 2 go, not just the one Find returns, and the other rows keep their order.
    // The second call finds nothing and returns false.
    EXPECT_TRUE(t.Remove(2));
    EXPECT_EQ(IdsAndCoins(t), (std::vector<std::pair<int, int>>{{1, 10}, {3, 30}}));
    EXPECT_FALSE(t.Remove(2));
}

TEST(MasterDataTableTest, AppendReplacesInPlaceAndAddsTheRest) {
    struct Case {
        std::vector<std::pair<int, int>> existing, incoming, expected;
    };
    // In the first case 2 overwrites its row where it stands and 5, matching nothing, goes to the
    // end. In the fourth the incoming 7 changes only the first of two rows sharing that id.
    const Case cases[] = {
        {{{1, 10}, {2, 20}, {3, 30}}, {{2, 99}, {5, 50}}, {{1, 10}, {2, 99}, {3, 30}, {5, 50}}},
        {{}, {{4, 40}, {4, 41}}, {{4, 40}, {4, 41}}},  // incoming rows never match each other
        {{{1, 10}}, {{1, 11}, {1, 12}}, {{1, 12}}},    // both hit the one existing row, the last stays
        {{{7, 70}, {7, 71}}, {{7, 1}}, {{7, 1}, {7, 71}}},
        {{{1, 10}}, {}, {{1, 10}}},
    };
    for (const Case& c : cases) {
        auto t = Rows(c.existing);
        t.Append(Rows(c.incoming));
        EXPECT_EQ(IdsAndCoins(t), c.expected);
    }
    auto t = Rows({{1, 10}});
    MasterData_SkinAdsCountStep other;
    other.skinAdsCountStep.push_back({1, 5, 5});
    // This compiles with a table of another class, so the mismatch has to be caught at run time.
    // Both tables hold an id 1, which shows that a matching id alone changes nothing.
    t.Append(other);
    EXPECT_EQ(IdsAndCoins(t), (std::vector<std::pair<int, int>>{{1, 10}})) << "another class is ignored";
}

TEST(MasterDataTableTest, JsonDocumentsDecodeOrFailWithAReason) {
    using masterdata_codec::DecodeJson;
    // Unknown keys are skipped however deep their value, and 2.0 is accepted as the integer 2
    // because it has no fraction.
    auto ok = DecodeJson<MasterData_DailySpin>(
        R"({"dailySpin":[{"id":1,"array_weight":[1,2],"array_frame_num":[10,10],"unknown":{"deep":[1]}},{"id":2.0}]})");
    ASSERT_TRUE(ok) << ok.error();
    ASSERT_EQ(ok.value()->dailySpin.size(), 2u);
    EXPECT_EQ(ok.value()->dailySpin[0].array_frame_num, (std::vector<int>{10, 10}));
    EXPECT_TRUE(ok.value()->dailySpin[0].array_reward_value.empty()) << "a missing key keeps the default";
    EXPECT_EQ(ok.value()->dailySpin[1].id, 2);

    auto empty = DecodeJson<MasterData_DailySpin>(R"({"dailySpin":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty.value()->dailySpin.empty());
    EXPECT_EQ(empty.value()->Find(1), nullptr);

    // These cover empty text, the wrong root or table key, and wrong value types. 1.5 would lose
    // its fraction, and 3000000000 lies above 2147483647, the largest 32-bit int. A null is
    // rejected too, unlike a missing key.
    for (const char* bad : {"", "   ", "[]", "{", R"({"skin":[]})", R"({"dailySpin":{}})", R"({"dailySpin":[1]})",
                            R"({"dailySpin":[{"id":"1"}]})", R"({"dailySpin":[{"id":1.5}]})",
                            R"({"dailySpin":[{"id":3000000000}]})", R"({"dailySpin":[{"array_weight":[1,"x"]}]})",
                            R"({"dailySpin":[{"id":null}]})"}) {
        auto table = DecodeJson<MasterData_DailySpin>(bad);
        EXPECT_FALSE(table) << bad;
        if (!table) {
            EXPECT_FALSE(table.error().empty()) << bad;
        }
    }
    // 1e300 is valid JSON and fits a double, but a float ends near 3.4e38; the decode fails rather
    // than store infinity.
    auto big_float = DecodeJson<MasterData_StageData>(R"({"stageData":[{"result_coin_correction":1e300}]})");
    EXPECT_FALSE(big_float) << "a value beyond float range";
}

TEST(MasterDataTableTest, BinaryFormRoundTripsEveryTableAndChecksTheClass) {
    MasterData_StageData stages;
    // The two rows mix negative numbers, an empty string and a text used in both. 0.1f has no
    // exact binary form, so equality after the round trip shows that its precision survives.
    stages.stageData.push_back({3, 1.25f, -1, 1, -2, 2, -3, 3, 0, 1, 0, 2, 0, 3, "in3", "out3"});
    stages.stageData.push_back({4, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "", "in3"});
    const std::string bytes = masterdata_codec::EncodeBinary(stages);
    auto back = masterdata_codec::DecodeBinary<MasterData_StageData>(bytes);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back.value(), stages);
    auto wrong = masterdata_codec::DecodeBinary<MasterData_Skin>(bytes);
    ASSERT_FALSE(wrong);
    EXPECT_NE(wrong.error().find("MasterData_StageData"), std::string::npos);
    // A single missing byte at the end is enough to fail, and JSON text is not accepted as the
    // binary form.
    EXPECT_FALSE(masterdata_codec::DecodeBinary<MasterData_StageData>(bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(masterdata_codec::DecodeBinary<MasterData_StageData>("{\"stageData\":[]}"));
}
