#pragma once
#include "framework/tween/Tween.h"

namespace NUK {

/// Changes nothing: a timer whose duration, delay and end event still work.
class Tween_NoAction : public hd::ComponentT<Tween_NoAction, Tween> {
public:
    void UpdateValue(float) override {}

protected:
    void FindTargets(bool) override {}
};

}  // namespace NUK
