/*
 * Lists the levels of the power parameter, each with its value and its price. masterdata_codec
 * builds the rows from the names in Fields(), and the base class searches them by id, which is a
 * field apart from level.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One level of the power parameter; value / 100 is the runner's factor, cost buys the next level.
class MasterData_ParameterPower final : public MasterDataTable<MasterData_ParameterPower> {
public:
    struct ParameterPower {
        int id = 0;
        int level = 0;
        // A percentage: 125 makes a factor of 1.25.
        float value = 0.0f;
        // The price sits on the level being left: the cost on level 3 pays for level 4.
        int cost = 0;
        int restriction_level = 0;
        int disp_value = 0;

        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &ParameterPower::id),
                MakeField("level", &ParameterPower::level),
                MakeField("value", &ParameterPower::value),
                MakeField("cost", &ParameterPower::cost),
                MakeField("restriction_level", &ParameterPower::restriction_level),
                MakeField("disp_value", &ParameterPower::disp_value));
        }
        bool operator==(const ParameterPower&) const = default;
    };
    using Row = ParameterPower;

    static constexpr std::string_view kClassName = "MasterData_ParameterPower";
    static constexpr std::string_view kAssetName = "parameter_power";
    static constexpr std::string_view kRowsName = "parameterPower";

    std::vector<ParameterPower> parameterPower;

    std::vector<ParameterPower>& rows() { return parameterPower; }
    const std::vector<ParameterPower>& rows() const { return parameterPower; }
    // Written out because a defaulted comparison would also have to compare the base class, which
    // has no operator==.
    bool operator==(const MasterData_ParameterPower& other) const { return parameterPower == other.parameterPower; }
};
