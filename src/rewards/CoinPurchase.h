#pragma once
#include <functional>
#include <string>
#include <string_view>

class SystemSaveData;

/// Spending the progress record's coins on one thing (a parameter level, a skin). The price is
/// checked against the coins inside the purchase, so a screen whose affordable look is stale never
/// pays from coins no longer there. The coins and the item change together in memory, the record
/// is saved at once and the purchase reported as {"event":"purchase","what","price","coins"}
/// (coins: the total after it). A save that fails is logged; memory keeps both changes and the
/// next save writes them. Main-thread only.
class CoinPurchase {
public:
    /// The holder's progress record (the one every purchase changes and saves).
    static SystemSaveData& Record();
    /// Whether the record's coins pay `price` now; never for a negative price.
    static bool CanAfford(int price);
    /// Pays `price` and runs `grant`; false, with nothing changed, when the coins fall short.
    static bool Pay(std::string_view what, int price, const std::function<void()>& grant);
    /// Runs `grant` without paying (a reward for a video), saved and reported with price 0.
    static void Grant(std::string_view what, const std::function<void()>& grant);
    /// The `what` of a skin: "skin_" and its id.
    static std::string SkinName(int skin_id);
    /// Makes the skin the worn one and reports {"event":"skin","id"}; false when it was worn
    /// already. The caller saves.
    static bool Wear(int skin_id);
    /// Saves the record now; false (logged) when the write failed and memory is ahead of the file.
    static bool Save();

private:
    static void SaveAndReport(std::string_view what, int price);
};
