#pragma once
#include "level/driver/IInGameScreens.h"

/// The between-level screens the level driver hands over to: the title, the matching screen's
/// skip, the result and failure screens, each rented from the resource pack. Main-thread only.
class InGameScreens final : public IInGameScreens {
public:
    void OpenTitle() override;
    bool MatchingSkip() const override;
    void OpenResult(eResultType type, int coins) override;
    NUK::Routine OpenFailure(float progress, int keys_gained) override;
};
