/*
 * Defines the bonus-level table: a plain row, the list that ties its members to their names in the
 * data, and the constants by which masterdata_codec recognises it. The lookups and merges in
 * MasterDataTable reach the rows through rows().
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One bonus level, played when the player's stage is level + 1, on the layout Bonus_<bonus_level>.
class MasterData_BonusLevelData final : public MasterDataTable<MasterData_BonusLevelData> {
public:
    struct BonusLevelData {
        int id = 0;
        // Level 4 belongs to a player at stage 5. Find() goes by id, so a search by level has to
        // scan rows().
        int level = 0;
        int bonus_level = 0;
        float result_coin_correction = 0.0f;
        std::string in_token;
        std::string out_token;

        // A member missing from this list keeps its default on loading and is not written by
        // EncodeBinary.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &BonusLevelData::id),
                MakeField("level", &BonusLevelData::level),
                MakeField("bonus_level", &BonusLevelData::bonus_level),
                MakeField("result_coin_correction", &BonusLevelData::result_coin_correction),
                MakeField("in_token", &BonusLevelData::in_token),
                MakeField("out_token", &BonusLevelData::out_token));
        }
        bool operator==(const BonusLevelData&) const = default;
    };
    using Row = BonusLevelData;

    static constexpr std::string_view kClassName = "MasterData_BonusLevelData";
    static constexpr std::string_view kAssetName = "bonus_level_data";
    static constexpr std::string_view kRowsName = "bonusLevelData";

    std::vector<BonusLevelData> bonusLevelData;

    std::vector<BonusLevelData>& rows() { return bonusLevelData; }
    const std::vector<BonusLevelData>& rows() const { return bonusLevelData; }
    bool operator==(const MasterData_BonusLevelData& other) const { return bonusLevelData == other.bonusLevelData; }
};
