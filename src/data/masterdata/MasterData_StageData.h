/*
 * Describes the rows of the stage_data table and holds them in memory. A row combines one float,
 * two text tokens and integer bounds in min/max pairs. Fields() maps every member to its stored
 * name, and rows() exposes the vector that equality also compares.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One stage: its result-coin multiplier, the inclusive ranges of the opponents' parameter and level offsets, and its attribution tokens.
class MasterData_StageData final : public MasterDataTable<MasterData_StageData> {
public:
    struct StageData {
        int id = 0;
        // As a multiplier its initial value is zero, not one, so a row that never receives a value
        // multiplies to nothing.
        float result_coin_correction = 0.0f;
        // The bounds come as two groups of six, parameter and level, each with a min and a max for
        // power, speed and technique. Nothing in the row checks that a min is not above its max.
        int npc_parameter_collection_power_min = 0;
        int npc_parameter_collection_power_max = 0;
        int npc_parameter_collection_speed_min = 0;
        int npc_parameter_collection_speed_max = 0;
        int npc_parameter_collection_technique_min = 0;
        int npc_parameter_collection_technique_max = 0;
        int npc_level_collection_power_min = 0;
        int npc_level_collection_power_max = 0;
        int npc_level_collection_speed_min = 0;
        int npc_level_collection_speed_max = 0;
        int npc_level_collection_technique_min = 0;
        int npc_level_collection_technique_max = 0;
        std::string in_token;
        std::string out_token;

        // Many entries differ by a single word and share the type int, so a name paired with the
        // wrong member still compiles. Check both halves of an entry when editing.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &StageData::id),
                MakeField("result_coin_correction", &StageData::result_coin_correction),
                MakeField("npc_parameter_collection_power_min", &StageData::npc_parameter_collection_power_min),
                MakeField("npc_parameter_collection_power_max", &StageData::npc_parameter_collection_power_max),
                MakeField("npc_parameter_collection_speed_min", &StageData::npc_parameter_collection_speed_min),
                MakeField("npc_parameter_collection_speed_max", &StageData::npc_parameter_collection_speed_max),
                MakeField("npc_parameter_collection_technique_min", &StageData::npc_parameter_collection_technique_min),
                MakeField("npc_parameter_collection_technique_max", &StageData::npc_parameter_collection_technique_max),
                MakeField("npc_level_collection_power_min", &StageData::npc_level_collection_power_min),
                MakeField("npc_level_collection_power_max", &StageData::npc_level_collection_power_max),
                MakeField("npc_level_collection_speed_min", &StageData::npc_level_collection_speed_min),
                MakeField("npc_level_collection_speed_max", &StageData::npc_level_collection_speed_max),
                MakeField("npc_level_collection_technique_min", &StageData::npc_level_collection_technique_min),
                MakeField("npc_level_collection_technique_max", &StageData::npc_level_collection_technique_max),
                MakeField("in_token", &StageData::in_token),
                MakeField("out_token", &StageData::out_token));
        }
        // The float is compared exactly, without a tolerance, and a NaN there makes a row unequal
        // even to its own copy.
        bool operator==(const StageData&) const = default;
    };
    using Row = StageData;

    static constexpr std::string_view kClassName = "MasterData_StageData";
    static constexpr std::string_view kAssetName = "stage_data";
    static constexpr std::string_view kRowsName = "stageData";

    std::vector<StageData> stageData;

    std::vector<StageData>& rows() { return stageData; }
    const std::vector<StageData>& rows() const { return stageData; }
    // Compares length first in effect, then the rows position by position.
    bool operator==(const MasterData_StageData& other) const { return stageData == other.stageData; }
};
