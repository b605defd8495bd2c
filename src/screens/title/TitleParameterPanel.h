#pragma once
#include "framework/routine/IRoutine.h"
#include "level/settings/GlobalEnums.h"

/// What the title asks of the parameter panel placed in its tree (the child "Parameter"): the
/// panel's component implements this next to its own component base, and the title finds it with
/// GetComponentInChildren. Filled by the parameter upgrades' Item_Parameter.
class TitleParameterPanel {
public:
    virtual ~TitleParameterPanel() = default;
    /// Once, when the title is initialised.
    virtual NUK::Routine Initialize() = 0;
    /// Shows the three parameters for the coming level (each time the title opens).
    virtual void SetUp() = 0;
    /// Shows what changed since SetUp (coins paid in by another screen).
    virtual void UpdateItem() = 0;
    /// The purchase of one level of `parameter`, as the title's parameter buttons start it.
    virtual NUK::Routine OnClickParameter(eParameter parameter) = 0;
};
