#pragma once
#include "data/save/SaveRecord.h"

/// The unlock state of one gimmick kind.
class SaveData_Gimmick final : public SaveRecord<SaveData_Gimmick> {
public:
    int id = 0;
    /// Stage count from which progress towards the unlock is counted.
    int countStartStage = 0;
    bool isOpen = false;

    template <class Self, class V>
    static void VisitFields(Self& s, V&& v) {
        v("id", s.id);
        v("countStartStage", s.countStartStage);
        v("isOpen", s.isOpen);
    }
};
