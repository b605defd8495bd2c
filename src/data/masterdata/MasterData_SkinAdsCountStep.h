/*
 * Describes the rows of the skin_ads_count_step table and holds them in memory. Fields() ties each
 * stored name to a member, and rows() gives access to the vector under a name that does not depend
 * on the table.
 */
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "data/masterdata/MasterData_Base.h"

/// Steps of the advertisement draws of skins.
class MasterData_SkinAdsCountStep final : public MasterDataTable<MasterData_SkinAdsCountStep> {
public:
    struct SkinAdsCountStep {
        int id = 0;
        int count = 0;
        int release_count = 0;

        // A new column needs a member and an entry here; the compiler does not notice when the
        // entry is missing.
        static constexpr auto Fields() {
            return std::make_tuple(
                MakeField("id", &SkinAdsCountStep::id),
                MakeField("count", &SkinAdsCountStep::count),
                MakeField("release_count", &SkinAdsCountStep::release_count));
        }
        bool operator==(const SkinAdsCountStep&) const = default;
    };
    using Row = SkinAdsCountStep;

    static constexpr std::string_view kClassName = "MasterData_SkinAdsCountStep";
    static constexpr std::string_view kAssetName = "skin_ads_count_step";
    static constexpr std::string_view kRowsName = "skinAdsCountStep";

    std::vector<SkinAdsCountStep> skinAdsCountStep;

    std::vector<SkinAdsCountStep>& rows() { return skinAdsCountStep; }
    const std::vector<SkinAdsCountStep>& rows() const { return skinAdsCountStep; }
    // Order counts: the same rows in another sequence compare unequal.
    bool operator==(const MasterData_SkinAdsCountStep& other) const { return skinAdsCountStep == other.skinAdsCountStep; }
};
