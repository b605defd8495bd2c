#pragma once
#include <cstdint>

#include "data/save/SaveRecord.h"

/// When the application last went to the background, and the attribution-event marks.
class WelcomeBackSaveData final : public SaveRecord<WelcomeBackSaveData> {
public:
    /// Local date and time in ticks (100 ns since 0001-01-01); 0 means none.
    std::int64_t lastTicks = 0;
    int in_stage = 0;
    int out_stage = 0;
    int in_bonus_stage = 0;
    int out_bonus_stage = 0;

    /// Called once the come-back bonus has been paid.
    void ResetTicks() { lastTicks = 0; }

    template <class Self, class V>
    static void VisitFields(Self& s, V&& v) {
        v("lastTicks", s.lastTicks);
        v("in_stage", s.in_stage);
        v("out_stage", s.out_stage);
        v("in_bonus_stage", s.in_bonus_stage);
        v("out_bonus_stage", s.out_bonus_stage);
    }
};
