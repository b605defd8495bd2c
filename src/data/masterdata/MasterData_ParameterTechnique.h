/*
 * Lists the levels of the technique parameter and gives masterdata_codec what it needs to load and
 * save them. Tables of this class can also be merged by the base class, which matches rows by id:
 * ids 1 and 2 merged with 2 and 3 give 1, the incoming 2, then 3.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// One level of the technique parameter; value / 100 is the runner's factor, cost buys the next level.
class MasterData_ParameterTechnique final : public MasterDataTable<MasterData_ParameterTechnique> {
public:
    struct ParameterTechnique {
        int id = 0;
        int level = 0;
        // At 90 the runner's factor is 0.9.
        float value = 0.0f;
        int cost = 0;
        int restriction_level = 0;
        int disp_value = 0;

        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &ParameterTechnique::id),
                MakeField("level", &ParameterTechnique::level),
                MakeField("value", &ParameterTechnique::value),
                MakeField("cost", &ParameterTechnique::cost),
                MakeField("restriction_level", &ParameterTechnique::restriction_level),
                MakeField("disp_value", &ParameterTechnique::disp_value));
        }
        bool operator==(const ParameterTechnique&) const = default;
    };
    using Row = ParameterTechnique;

    // EncodeBinary derives the row class from this name, as
    // MasterData_ParameterTechnique+ParameterTechnique. On reading, a namespace and a dot may
    // stand before the table's name.
    static constexpr std::string_view kClassName = "MasterData_ParameterTechnique";
    static constexpr std::string_view kAssetName = "parameter_technique";
    static constexpr std::string_view kRowsName = "parameterTechnique";

    std::vector<ParameterTechnique> parameterTechnique;

    std::vector<ParameterTechnique>& rows() { return parameterTechnique; }
    const std::vector<ParameterTechnique>& rows() const { return parameterTechnique; }
    bool operator==(const MasterData_ParameterTechnique& other) const { return parameterTechnique == other.parameterTechnique; }
};
