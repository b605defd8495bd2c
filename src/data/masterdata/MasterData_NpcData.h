/*
 * Keeps the steering weights by opponent style, as floats beside an integer id. Fields() names
 * each weight for masterdata_codec, and Find() in the base gives the row of a style, or null when
 * the table has none.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// The steering weights of one opponent style (id = the style).
class MasterData_NpcData final : public MasterDataTable<MasterData_NpcData> {
public:
    struct NpcData {
        int id = 0;
        // The data may write a weight as 1 instead of 1.0; a number beyond the range of float
        // makes the codec reject the table.
        float goal_direction = 0.0f;
        float turn_direction = 0.0f;
        float player_direction = 0.0f;
        float zombie_direction = 0.0f;
        float gimmick_direction = 0.0f;
        float course_out = 0.0f;
        float static_wall = 0.0f;
        float zombie = 0.0f;

        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &NpcData::id),
                MakeField("goal_direction", &NpcData::goal_direction),
                MakeField("turn_direction", &NpcData::turn_direction),
                MakeField("player_direction", &NpcData::player_direction),
                MakeField("zombie_direction", &NpcData::zombie_direction),
                MakeField("gimmick_direction", &NpcData::gimmick_direction),
                MakeField("course_out", &NpcData::course_out),
                MakeField("static_wall", &NpcData::static_wall),
                MakeField("zombie", &NpcData::zombie));
        }
        // Floats are compared exactly, so a weight that differs only by rounding makes two rows
        // unequal.
        bool operator==(const NpcData&) const = default;
    };
    using Row = NpcData;

    static constexpr std::string_view kClassName = "MasterData_NpcData";
    static constexpr std::string_view kAssetName = "npc_data";
    static constexpr std::string_view kRowsName = "npcData";

    std::vector<NpcData> npcData;

    // Adding or removing rows can move the others, so a pointer from Find() must not be kept
    // across such a change.
    std::vector<NpcData>& rows() { return npcData; }
    const std::vector<NpcData>& rows() const { return npcData; }
    bool operator==(const MasterData_NpcData& other) const { return npcData == other.npcData; }
};
