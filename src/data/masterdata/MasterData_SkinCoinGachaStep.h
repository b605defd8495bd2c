/*
 * Describes the rows of the skin_coin_gacha_step table and holds them in memory. Each row is three
 * integers that start at zero, and Fields() pairs them with their stored names.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// Steps of the coin draws of skins.
class MasterData_SkinCoinGachaStep final : public MasterDataTable<MasterData_SkinCoinGachaStep> {
public:
    struct SkinCoinGachaStep {
        int id = 0;
        int count = 0;
        int pice = 0;

        // The strings are independent of the member names, so renaming a member leaves its stored
        // name as it was.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &SkinCoinGachaStep::id),
                MakeField("count", &SkinCoinGachaStep::count),
                MakeField("pice", &SkinCoinGachaStep::pice));
        }
        // Compares the members themselves, not Fields(), so a member left out of that list still
        // counts here.
        bool operator==(const SkinCoinGachaStep&) const = default;
    };
    using Row = SkinCoinGachaStep;

    static constexpr std::string_view kClassName = "MasterData_SkinCoinGachaStep";
    static constexpr std::string_view kAssetName = "skin_coin_gacha_step";
    static constexpr std::string_view kRowsName = "skinCoinGachaStep";

    std::vector<SkinCoinGachaStep> skinCoinGachaStep;

    std::vector<SkinCoinGachaStep>& rows() { return skinCoinGachaStep; }
    const std::vector<SkinCoinGachaStep>& rows() const { return skinCoinGachaStep; }
    bool operator==(const MasterData_SkinCoinGachaStep& other) const { return skinCoinGachaStep == other.skinCoinGachaStep; }
};
