/*
 * Holds prize-wheel rows made of integer arrays, where one index stands for the same segment in
 * all four. The codec fills each array on its own through the names in Fields(), so equal lengths
 * are a rule the data has to keep.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One prize-wheel set-up; the spin screen uses row 1. The four arrays run per segment.
class MasterData_DailySpin final : public MasterDataTable<MasterData_DailySpin> {
public:
    struct DailySpin {
        int id = 0;
        std::vector<int> array_reward_type;
        std::vector<int> array_reward_value;
        std::vector<int> array_weight;
        std::vector<int> array_frame_num;

        // One element that is not a whole number fails its array and with it the table: [1, 2.5]
        // is rejected, while [1, 2.0] is read as 1 and 2.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &DailySpin::id),
                MakeField("array_reward_type", &DailySpin::array_reward_type),
                MakeField("array_reward_value", &DailySpin::array_reward_value),
                MakeField("array_weight", &DailySpin::array_weight),
                MakeField("array_frame_num", &DailySpin::array_frame_num));
        }
        bool operator==(const DailySpin&) const = default;
    };
    using Row = DailySpin;

    static constexpr std::string_view kClassName = "MasterData_DailySpin";
    static constexpr std::string_view kAssetName = "daily_spin";
    static constexpr std::string_view kRowsName = "dailySpin";

    std::vector<DailySpin> dailySpin;

    std::vector<DailySpin>& rows() { return dailySpin; }
    const std::vector<DailySpin>& rows() const { return dailySpin; }
    bool operator==(const MasterData_DailySpin& other) const { return dailySpin == other.dailySpin; }
};
