// The shipped tables and messages hold together: ids referenced elsewhere exist, arrays match,
// widths add up, prices and difficulty rise.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "AllTables.h"
#include "data/masterdata/MasterDataCodec.h"
#include "framework/message/MessageManager.h"
#include "level/settings/GameSettings.h"

namespace {

// A file that cannot be opened yields an empty string, not an error. For a table the JSON decoder
// then rejects the empty text, so the problem surfaces in Table().
std::string Read(const std::string& relative) {
    std::ifstream in(std::string(HORDEDASH_TEST_ASSETS) + "/resources/AssetBundles/InApp/" + relative, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// On failure the test is marked failed and an empty table is returned, so callers can go on
// without a null check on the table itself. Rows looked up by id may still be null.
template <class T>
std::shared_ptr<T> Table() {
    auto table = masterdata_codec::DecodeJson<T>(Read("Parameter/" + std::string(T::kAssetName) + ".json"));
    EXPECT_TRUE(table) << T::kAssetName << ": " << table.error();
    return table ? table.value() : std::make_shared<T>();
}

const absl::flat_hash_map<int, std::string>& Messages() {
    // The message file is parsed on the first call and then shared by the tests in this process.
    static const auto table = [] {
        absl::flat_hash_map<int, std::string> t;
        NUK::MessageManager::ConvertMessageData(Read("Message/US_msg_game.txt"), t);
        return t;
    }();
    return table;
}

// An id that exists with an empty text counts as missing.
bool HasText(int id) {
    auto it = Messages().find(id);
    return it != Messages().end() && !it->second.empty();
}

// The full scale of a skin's bonus pips on the parameter view (the tuning default).
constexpr int kSkinParameterMax = 5;
constexpr int kLevels = 99;
constexpr int kParameterLevels = 30;

}  // namespace

TEST(ShippedContentTest, EveryTableHasUniqueIds) {
    ForEachTable([]<class T>() {
        auto table = Table<T>();
        std::set<int> ids;
        // insert() reports false in .second when the id is already in the set, so a repeated id
        // fails with its table and number.
        for (const auto& row : table->rows()) EXPECT_TRUE(ids.insert(row.id).second) << T::kAssetName << " id " << row.id;
        // An empty table would pass the loop above without checking anything.
        EXPECT_FALSE(table->rows().empty()) << T::kAssetName;
    });
}

TEST(ShippedContentTest, Skins) {
    auto skins = Table<MasterData_Skin>();
    EXPECT_GE(skins->skin.size(), 20u);
    EXPECT_LE(skins->skin.size(), 30u);
    std::set<int> kinds, models;
    // Starts below zero so that a first coin price of 0 still counts as a rise.
    int last_price = -1;
    // The coin limit comes from the game's settings file, so lowering it there can make a skin
    // price fail here.
    const int max_coins =
        GameSettings::LoadFile(std::string(HORDEDASH_TEST_ASSETS) + "/settings/GameSettings.json")->MaxCoinNum;
    for (const auto& s : skins->skin) {
        kinds.insert(s.reward_as);
        // Resource ids 0 and 1 both stand for model 1, the same mapping the save record applies,
        // so they count as one model.
        models.insert(s.resource_id < 2 ? 1 : s.resource_id);
        EXPECT_GE(s.reward_as, 0);
        EXPECT_LE(s.reward_as, 2);
        for (int bonus : {s.skin_power, s.skin_speed, s.skin_technique}) {
            EXPECT_GE(bonus, 0) << "skin " << s.id;
            EXPECT_LE(bonus, kSkinParameterMax) << "skin " << s.id;
        }
        // Only skins with reward_as 1 are priced in coins; the others neither have to rise nor
        // reset the last price.
        if (s.reward_as == 1) {
            EXPECT_GT(s.release_count, last_price) << "coin prices rise along the page, skin " << s.id;
            EXPECT_LE(s.release_count, max_coins)
                << "skin " << s.id << " costs more coins than a player can hold";
            last_price = s.release_count;
        }
    }
    // Together with the range check above, this means each of the three kinds is used by at least
    // one skin.
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2}));
    EXPECT_GE(models.size(), 4u) << "a handful of distinct runner models";
    for (int id : {1, 11, 13, 14, 15}) EXPECT_NE(skins->Find(id), nullptr) << "skin " << id;
    for (int id : {11, 13, 15}) {
        // A missing skin has already been reported by the loop above; the check here only avoids
        // dereferencing null.
        if (const auto* s = skins->Find(id)) {
            EXPECT_EQ(s->reward_as, 2) << "chest prize " << id;
        }
    }
    if (const auto* starter = skins->Find(1)) {
        EXPECT_EQ(starter->reward_as, 1) << "the starter skin sits on the coin page";
    }
}

TEST(ShippedContentTest, RunnerParameters) {
    // The ASSERTs return from this lambda only, so a broken table does not stop the checks of the
    // other two.
    auto check = []<class T>() {
        auto table = Table<T>();
        ASSERT_EQ(static_cast<int>(table->rows().size()), kParameterLevels) << T::kAssetName;
        for (int level = 1; level <= kParameterLevels; ++level) {
            const auto* row = table->Find(level);
            ASSERT_NE(row, nullptr) << T::kAssetName << " level " << level;
            EXPECT_EQ(row->level, level);
            if (level == 1) continue;
            const auto* previous = table->Find(level - 1);
            EXPECT_GT(row->value, previous->value) << T::kAssetName << " level " << level;
            EXPECT_GT(row->disp_value, previous->disp_value) << T::kAssetName << " level " << level;
            // The last level's cost is exempt: level 29 must cost more than level 28, while level
            // 30 may hold any value.
            if (level < kParameterLevels) {
                EXPECT_GT(row->cost, previous->cost) << T::kAssetName << " level " << level;
            }
        }
    };
    check.template operator()<MasterData_ParameterSpeed>();
    check.template operator()<MasterData_ParameterPower>();
    check.template operator()<MasterData_ParameterTechnique>();
}

TEST(ShippedContentTest, StagesGetHarder) {
    auto stages = Table<MasterData_StageData>();
    ASSERT_EQ(static_cast<int>(stages->stageData.size()), kLevels);
    // Stages and bonus levels share this set, so an in or out token may appear only once across
    // both tables.
    std::set<std::string> tokens;
    const MasterData_StageData::StageData* previous = nullptr;
    for (int id = 1; id <= kLevels; ++id) {
        const auto* s = stages->Find(id);
        ASSERT_NE(s, nullptr) << "stage " << id;
        const std::pair<int, int> ranges[] = {
            {s->npc_parameter_collection_power_min, s->npc_parameter_collection_power_max},
            {s->npc_parameter_collection_speed_min, s->npc_parameter_collection_speed_max},
            {s->npc_parameter_collection_technique_min, s->npc_parameter_collection_technique_max},
            {s->npc_level_collection_power_min, s->npc_level_collection_power_max},
            {s->npc_level_collection_speed_min, s->npc_level_collection_speed_max},
            {s->npc_level_collection_technique_min, s->npc_level_collection_technique_max}};
        // Minimum and maximum may be equal, which gives a fixed value.
        for (auto [lo, hi] : ranges) EXPECT_LE(lo, hi) << "stage " << id;
        EXPECT_GT(s->result_coin_correction, 0.0f);
        EXPECT_TRUE(tokens.insert(s->in_token).second && tokens.insert(s->out_token).second) << "stage " << id;
        // Neighbouring stages may be equally hard, so only a drop fails here. The comparison of
        // the last stage with the first, after the loop, rules out a table that stays flat
        // throughout.
        if (previous) {
            EXPECT_GE(s->npc_parameter_collection_power_max, previous->npc_parameter_collection_power_max) << "stage " << id;
            EXPECT_GE(s->npc_level_collection_power_max, previous->npc_level_collection_power_max) << "stage " << id;
        }
        previous = s;
    }
    EXPECT_GT(stages->Find(kLevels)->npc_parameter_collection_power_max, stages->Find(1)->npc_parameter_collection_power_max);

    auto bonus = Table<MasterData_BonusLevelData>();
    std::set<int> before;
    for (const auto& b : bonus->bonusLevelData) {
        // A bonus with level 3 passes because 3 + 1 is divisible by 4; one with level 4 fails.
        EXPECT_EQ((b.level + 1) % 4, 0) << "bonus " << b.id << " comes before a fourth stage";
        EXPECT_NE(stages->Find(b.level), nullptr) << "bonus " << b.id;
        EXPECT_GT(b.bonus_level, 0);
        EXPECT_TRUE(tokens.insert(b.in_token).second && tokens.insert(b.out_token).second) << "bonus " << b.id;
        before.insert(b.level);
    }
    // The reverse check: stages 4, 8 and so on up to 96 each need a bonus level attached to the
    // stage before, 3, 7 and so on up to 95.
    for (int stage = 4; stage <= kLevels; stage += 4) EXPECT_TRUE(before.contains(stage - 1)) << "stage " << stage;
}

TEST(ShippedContentTest, OpponentsSpinGimmicksAndComeBackCoins) {
    auto npc = Table<MasterData_NpcData>();
    for (int style = 0; style < 5; ++style) EXPECT_NE(npc->Find(style), nullptr) << "style " << style;

    auto spin = Table<MasterData_DailySpin>();
    const auto* wheel = spin->Find(1);
    ASSERT_NE(wheel, nullptr);
    // The four arrays run in parallel, one index describing one field of the wheel, so a length
    // mismatch would pair a reward with the wrong weight or width.
    const std::size_t n = wheel->array_frame_num.size();
    EXPECT_EQ(wheel->array_reward_type.size(), n);
    EXPECT_EQ(wheel->array_reward_value.size(), n);
    EXPECT_EQ(wheel->array_weight.size(), n);
    int divisions = 0;
    for (int w : wheel->array_frame_num) {
        EXPECT_GE(w, 1);
        divisions += w;
    }
    // The field widths have to fill the wheel's 20 divisions exactly, with neither a gap nor an
    // overlap.
    EXPECT_EQ(divisions, 20);
    for (int type : wheel->array_reward_type) EXPECT_TRUE(type >= 0 && type <= 3);
    for (int weight : wheel->array_weight) EXPECT_GT(weight, 0);

    auto gimmicks = Table<MasterData_Gimmick>();
    EXPECT_EQ(gimmicks->gimmick.size(), 8u) << "one row per gimmick kind";
    std::set<int> unlocks;
    for (const auto& g : gimmicks->gimmick) {
        EXPECT_TRUE(HasText(g.name_id)) << "gimmick " << g.id << " name";
        EXPECT_TRUE(HasText(g.description_id)) << "gimmick " << g.id << " description";
        EXPECT_GE(g.weight, 0);
        // Row 0 takes no part in the unlock check. With eight rows, the other seven must therefore
        // have seven different clear counts.
        if (g.id != 0) unlocks.insert(g.stage_clear_count);
    }
    EXPECT_EQ(unlocks.size(), gimmicks->gimmick.size() - 1) << "unlocks spread over different stages";
    // A missing row 0 becomes -1 and fails the comparison, where reading its weight would
    // dereference null.
    EXPECT_EQ(gimmicks->Find(0) ? gimmicks->Find(0)->weight : -1, 0) << "the boost jump is never drawn";

    auto comeback = Table<MasterData_ComebackCoinParameter>();
    std::set<int> stages;
    for (const auto& c : comeback->comebackCoinParameter) {
        EXPECT_TRUE(stages.insert(c.stage).second) << "stage " << c.stage;
        EXPECT_GT(c.coin, 0);
    }
    // 98 distinct whole numbers with a minimum of 2 and a maximum of 99 can only be the full run
    // from 2 to 99, so no stage in between is left out.
    EXPECT_EQ(stages.size(), 98u);
    EXPECT_EQ(*stages.begin(), 2);
    EXPECT_EQ(*stages.rbegin(), kLevels);
}

TEST(ShippedContentTest, MessagesTheGameUses) {
    std::vector<int> ids = {1, 2, 5, 6, 28, 37, 80, 82, 85, 89, 90, 95, 103, 107, 114, 201, 202, 203, 330, 331, 332};
    for (int id = 120; id <= 140; ++id) ids.push_back(id);
    for (int id : ids) EXPECT_TRUE(HasText(id)) << "message " << id;
    EXPECT_NE(Messages().at(85).find("[%0000]"), std::string::npos) << "85 takes the percentage";
    std::set<std::string> names;
    // The names fill ids 10000 to 11015 without a gap, 1016 in all. The check after the loop that
    // 11016 is absent fixes the end of the range, so adding names means changing both numbers.
    for (int id = 10000; id < 11016; ++id) {
        auto it = Messages().find(id);
        // This stops the test on a gap, because the lines below dereference the iterator.
        ASSERT_NE(it, Messages().end()) << "name " << id;
        EXPECT_FALSE(it->second.empty());
        // A name has to be one word on one line.
        EXPECT_EQ(it->second.find_first_of(" \n"), std::string::npos) << it->second;
        EXPECT_TRUE(names.insert(it->second).second) << "duplicate name " << it->second;
    }
    EXPECT_FALSE(Messages().contains(11016));
}
