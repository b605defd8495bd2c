/*
 * Stores the gimmick kinds as rows of whole numbers, which masterdata_codec fills through Fields()
 * and the base class then finds by id. The class name serves to check the root object of a binary
 * file, and kRowsName to find the row array in either form.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One gimmick kind: its message ids, its weight in the placement draw and the stages to clear before it unlocks.
class MasterData_Gimmick final : public MasterDataTable<MasterData_Gimmick> {
public:
    struct Gimmick {
        int id = 0;
        int name_id = 0;
        int icon_id = 0;
        int description_id = 0;
        int weight = 0;
        int stage_clear_count = 0;

        // The codec checks the fields in this order and stops at the first of the wrong type,
        // which its error names.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &Gimmick::id),
                MakeField("name_id", &Gimmick::name_id),
                MakeField("icon_id", &Gimmick::icon_id),
                MakeField("description_id", &Gimmick::description_id),
                MakeField("weight", &Gimmick::weight),
                MakeField("stage_clear_count", &Gimmick::stage_clear_count));
        }
        bool operator==(const Gimmick&) const = default;
    };
    using Row = Gimmick;

    static constexpr std::string_view kClassName = "MasterData_Gimmick";
    static constexpr std::string_view kAssetName = "gimmick";
    static constexpr std::string_view kRowsName = "gimmick";

    std::vector<Gimmick> gimmick;

    std::vector<Gimmick>& rows() { return gimmick; }
    const std::vector<Gimmick>& rows() const { return gimmick; }
    // Row order counts: the same rows in another order compare unequal.
    bool operator==(const MasterData_Gimmick& other) const { return gimmick == other.gimmick; }
};
