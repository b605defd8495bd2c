/*
 * Keeps the comeback coin rates by stage and describes their row to masterdata_codec, which takes
 * the rows from the array named by kRowsName and reads the three numbers by name. A field of the
 * wrong type makes the codec reject the whole table, not just that row.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// Coins per minute away (up to an hour) for a player on that stage.
class MasterData_ComebackCoinParameter final : public MasterDataTable<MasterData_ComebackCoinParameter> {
public:
    struct ComebackCoinParameter {
        int id = 0;
        int stage = 0;
        // A rate, not a total: at 3, twenty minutes away come to 60 coins, and an hour or more to
        // 180.
        int coin = 0;

        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &ComebackCoinParameter::id),
                MakeField("stage", &ComebackCoinParameter::stage),
                MakeField("coin", &ComebackCoinParameter::coin));
        }
        bool operator==(const ComebackCoinParameter&) const = default;
    };
    using Row = ComebackCoinParameter;

    static constexpr std::string_view kClassName = "MasterData_ComebackCoinParameter";
    static constexpr std::string_view kAssetName = "comeback_coin_parameter";
    static constexpr std::string_view kRowsName = "comebackCoinParameter";

    std::vector<ComebackCoinParameter> comebackCoinParameter;

    std::vector<ComebackCoinParameter>& rows() { return comebackCoinParameter; }
    const std::vector<ComebackCoinParameter>& rows() const { return comebackCoinParameter; }
    bool operator==(const MasterData_ComebackCoinParameter& other) const { return comebackCoinParameter == other.comebackCoinParameter; }
};
