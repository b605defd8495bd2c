#pragma once
#include <memory>

namespace NUK {

class IRoutine;
/// A routine handle. A routine's identity is its object, so handles are shared pointers.
using Routine = std::shared_ptr<IRoutine>;

/// A resumable routine: Step runs it to its next yield and reports whether it yielded (false once
/// it has finished, and on every later step); Current is the value of the last yield: nothing,
/// or a child routine to wait for.
class IRoutine {
public:
    virtual ~IRoutine() = default;
    virtual bool Step() = 0;
    virtual const Routine& Current() const = 0;
};

/// Base of hand-written routines that never yield a child.
class PlainRoutine : public IRoutine {
public:
    const Routine& Current() const override { return kNone; }

private:
    static inline const Routine kNone{};
};

}  // namespace NUK
