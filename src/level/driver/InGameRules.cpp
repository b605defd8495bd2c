#include "level/driver/InGameRules.h"

#include <cmath>
#include <cstdio>

int InGameRules::LeaderIndex(const std::vector<float>& progress) {
    int leader = 0;
    float best = 0.0f;
    for (int i = 0; i < static_cast<int>(progress.size()); ++i)
        if (progress[i] > best) {
            best = progress[i];
            leader = i;
        }
    return leader;
}

InGameRules::TimerText InGameRules::BonusTimer(float remaining) {
    // Halves round away from zero, as the shown figures always have (printf would round to even).
    char buffer[32];
    if (remaining < 0.0f) return {"0.0", true};
    if (remaining >= kDangerTime) {
        std::snprintf(buffer, sizeof buffer, "%.0f", std::round(static_cast<double>(remaining)));
        return {buffer, false};
    }
    std::snprintf(buffer, sizeof buffer, "%.1f", std::round(static_cast<double>(remaining) * 10.0) / 10.0);
    return {buffer, true};
}

int InGameRules::FlavorId(int flavor_id, int drawn, int last_id) {
    if (flavor_id >= 0) return flavor_id;
    // C++ % keeps the dividend's sign, as the shift wants.
    return drawn == last_id ? kFlavorFirst + (drawn - 113) % 21 : drawn;
}

int InGameRules::ResultCoins(int in_stage_coins, float result_coin_correction,
                             int default_result_coin_value) {
    // The tables' decimals arrive as floats (1.05 as 1.0499999...): a product a hair short of a
    // whole number still pays that number.
    constexpr double kDecimalSlack = 1e-4;
    const double share = static_cast<double>(result_coin_correction) * default_result_coin_value;
    return in_stage_coins + static_cast<int>(std::trunc(share + std::copysign(kDecimalSlack, share)));
}
