#pragma once
#include "framework/routine/IRoutine.h"
#include "platform/core/Component.h"

namespace NUK {

/// A full-screen cover; its object is inactive while the screen is uncovered.
class FadeBase : public hd::Component {
public:
    /// Covers the screen.
    virtual Routine FadeStart() = 0;
    /// Uncovers it.
    virtual Routine FadeEnd() = 0;

protected:
    FadeBase() = default;
    FadeBase(const FadeBase&) = default;
};

}  // namespace NUK
