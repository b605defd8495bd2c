#pragma once
#include "level/settings/SettingRange.h"

/// Tuning of the zombie crowd (the crowd names it ZombieManager::Setting).
struct ZombieSetting {
    float clingRange = 0.0f;
    float clingDelay = 0.0f;
    float knockbackPower = 0.0f;
    float knockbackTime = 0.0f;
    float zombieReturnTime = 0.0f;
    float tumbleTime = 0.0f;

    bool operator==(const ZombieSetting&) const = default;

    /// Calls v(name, field, range) for every field, as GameSettings does.
    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor&& v) {
        namespace r = setting_range;
        v("clingRange", self.clingRange, r::kNotNegative);
        v("clingDelay", self.clingDelay, r::kNotNegative);
        v("knockbackPower", self.knockbackPower, r::kNotNegative);
        v("knockbackTime", self.knockbackTime, r::kNotNegative);
        v("zombieReturnTime", self.zombieReturnTime, r::kNotNegative);
        v("tumbleTime", self.tumbleTime, r::kNotNegative);
    }
};
