#pragma once
#include "data/save/SaveRecord.h"

/// One skin the player has met.
class SaveData_Skin final : public SaveRecord<SaveData_Skin> {
public:
    int id = 0;
    /// Never changed after creation.
    int openCount = 0;
    /// Owned.
    bool isOpen = false;
    /// Obtained and not yet looked at.
    bool isNew = true;

    template <class Self, class V>
    static void VisitFields(Self& s, V&& v) {
        v("id", s.id);
        v("openCount", s.openCount);
        v("isOpen", s.isOpen);
        v("isNew", s.isNew);
    }
};
