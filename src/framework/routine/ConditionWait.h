#pragma once
#include <functional>
#include <memory>

#include "framework/routine/IRoutine.h"

namespace NUK {

/// Yields nothing while the condition holds and finishes once it is false (checked at the first
/// step too, so a condition that is already false finishes at once). Loaders expose their
/// loading state as one of these, named waitLoading.
class ConditionWait final : public PlainRoutine {
public:
    explicit ConditionWait(std::function<bool()> condition) : _condition(std::move(condition)) {}
    static Routine Make(std::function<bool()> condition) {
        return std::make_shared<ConditionWait>(std::move(condition));
    }
    bool Step() override {
        if (_finished) return false;
        if (_condition()) return true;
        _finished = true;
        return false;
    }

private:
    std::function<bool()> _condition;
    bool _finished = false;
};

}  // namespace NUK
