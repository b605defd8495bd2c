/*
 * Describes the skins as rows of whole numbers and links them to the data by name.
 * masterdata_codec fills the vector through rows() and Fields(), and later lookups by id scan it
 * from the front, so with a repeated id the first row is the one found.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One skin: how it is obtained (reward_as: 0 ads, 1 coins at release_count, 2 chest prize), its model and its parameter bonuses.
class MasterData_Skin final : public MasterDataTable<MasterData_Skin> {
public:
    struct Skin {
        int id = 0;
        int sort = 0;
        int reward_as = 0;
        int type = 0;
        int resource_id = 0;
        int release_count = 0;
        int skin_power = 0;
        int skin_speed = 0;
        int skin_technique = 0;

        // A row may be partial: {"id": 1, "sort": 10} loads, and the other seven fields stay 0.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &Skin::id),
                MakeField("sort", &Skin::sort),
                MakeField("reward_as", &Skin::reward_as),
                MakeField("type", &Skin::type),
                MakeField("resource_id", &Skin::resource_id),
                MakeField("release_count", &Skin::release_count),
                MakeField("skin_power", &Skin::skin_power),
                MakeField("skin_speed", &Skin::skin_speed),
                MakeField("skin_technique", &Skin::skin_technique));
        }
        bool operator==(const Skin&) const = default;
    };
    using Row = Skin;

    static constexpr std::string_view kClassName = "MasterData_Skin";
    static constexpr std::string_view kAssetName = "skin";
    static constexpr std::string_view kRowsName = "skin";

    std::vector<Skin> skin;

    // Append() and Remove() in the base change the table through this overload; Find() uses the
    // const one.
    std::vector<Skin>& rows() { return skin; }
    const std::vector<Skin>& rows() const { return skin; }
    bool operator==(const MasterData_Skin& other) const { return skin == other.skin; }
};
