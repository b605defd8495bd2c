#include "platform/jobs/LoopChoice.h"

#include <algorithm>

namespace hd {

bool LoopChoice::HandOut(int count, float floor_ns) {
    // The calling thread runs it first and learns what it costs, then the workers do.
    if (_inline_runs < kFirstRuns) return false;
    if (_inline_ns * static_cast<float>(count) <= floor_ns) return false;
    if (_shared_runs < kFirstRuns) return true;
    const bool shared_faster = _shared_ns < _inline_ns;
    // Now and then the slower way once more: the load, and so the better way, changes. A way far
    // behind is tried rarely, as trying it costs what it is slower by (a big loop run inline).
    const float faster = std::min(_shared_ns, _inline_ns), slower = std::max(_shared_ns, _inline_ns);
    const uint32_t every = slower <= kCloseRatio * faster ? kProbeEvery : kProbeRarely;
    const bool probe = ++_runs % every == 0;
    return shared_faster != probe;
}

void LoopChoice::Record(bool handed_out, float ns_per_index) {
    float& estimate = handed_out ? _shared_ns : _inline_ns;
    uint32_t& runs = handed_out ? _shared_runs : _inline_runs;
    if (runs < kFirstRuns) {
        estimate = runs == 0 ? ns_per_index : std::min(estimate, ns_per_index);
        ++runs;
        return;
    }
    // A running mean over the last few runs, a run a thread spent descheduled counting at most
    // four times the estimate: one preemption does not flip the choice for long.
    estimate += 0.25f * (std::min(ns_per_index, 4.0f * estimate) - estimate);
}

}  // namespace hd
