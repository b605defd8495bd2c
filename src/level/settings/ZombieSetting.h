#pragma once

/// Tuning of the zombie crowd (the crowd names it ZombieManager::Setting).
struct ZombieSetting {
    float clingRange = 0.0f;
    float clingDelay = 0.0f;
    float knockbackPower = 0.0f;
    float knockbackTime = 0.0f;
    float zombieReturnTime = 0.0f;
    float tumbleTime = 0.0f;

    template <class Self, class Visitor>
    static void VisitFields(Self& self, Visitor&& v) {
        v("clingRange", self.clingRange);
        v("clingDelay", self.clingDelay);
        v("knockbackPower", self.knockbackPower);
        v("knockbackTime", self.knockbackTime);
        v("zombieReturnTime", self.zombieReturnTime);
        v("tumbleTime", self.tumbleTime);
    }
};
