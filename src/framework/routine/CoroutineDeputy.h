#pragma once
#include <vector>

#include "framework/part/Singleton.h"
#include "framework/routine/IRoutine.h"

namespace NUK {

/// Runs routines outside the scheduler, the simple way: each frame the innermost routine of each
/// chain is stepped once, and a finished child hands over to its parent at the next frame.
class CoroutineDeputy final : public Singleton<CoroutineDeputy> {
public:
    static constexpr std::string_view kFullName = "NUK.CoroutineDeputy";

    void Run(Routine routine);
    int runningCount() const { return static_cast<int>(_chains.size()); }
    void Update() override;

private:
    std::vector<std::vector<Routine>> _chains;  // each: outermost first
};

}  // namespace NUK
