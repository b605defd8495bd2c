/*
 * Lists the levels of the speed parameter in the form masterdata_codec reads and writes. Each row
 * goes through Fields() in both directions, so the names there and the constants below must agree
 * with the data.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One level of the speed parameter; value / 100 is the runner's factor, cost buys the next level.
class MasterData_ParameterSpeed final : public MasterDataTable<MasterData_ParameterSpeed> {
public:
    struct ParameterSpeed {
        int id = 0;
        int level = 0;
        // At 110 the runner's factor is 1.1; a row that lacks the field stays at 0, a factor of 0.
        float value = 0.0f;
        int cost = 0;
        int restriction_level = 0;
        int disp_value = 0;

        // Only the strings are tied to the data. If one changes, the old key is ignored without an
        // error and the member keeps its default.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &ParameterSpeed::id),
                MakeField("level", &ParameterSpeed::level),
                MakeField("value", &ParameterSpeed::value),
                MakeField("cost", &ParameterSpeed::cost),
                MakeField("restriction_level", &ParameterSpeed::restriction_level),
                MakeField("disp_value", &ParameterSpeed::disp_value));
        }
        bool operator==(const ParameterSpeed&) const = default;
    };
    using Row = ParameterSpeed;

    static constexpr std::string_view kClassName = "MasterData_ParameterSpeed";
    static constexpr std::string_view kAssetName = "parameter_speed";
    static constexpr std::string_view kRowsName = "parameterSpeed";

    std::vector<ParameterSpeed> parameterSpeed;

    std::vector<ParameterSpeed>& rows() { return parameterSpeed; }
    const std::vector<ParameterSpeed>& rows() const { return parameterSpeed; }
    bool operator==(const MasterData_ParameterSpeed& other) const { return parameterSpeed == other.parameterSpeed; }
};
