#pragma once
#include <cstdint>

namespace hd {

/// Whether a loop site's next run goes to the workers or stays on the calling thread, learned from
/// the site's own runs: the way that took less time per index lately, the other tried again every
/// kProbeEvery runs (every kProbeRarely while it was more than kCloseRatio times slower) so the
/// choice follows the machine's load. Each way runs kFirstRuns times before the choice starts and
/// keeps its fastest of those: a way's first run pays for warming up (threads, caches) and would
/// otherwise send it to the rare probes. It steers only which thread runs a chunk, never what a
/// chunk computes. Not thread-safe: the pool guards it.
class LoopChoice {
public:
    static constexpr uint32_t kProbeEvery = 16;
    static constexpr uint32_t kProbeRarely = 256;
    static constexpr float kCloseRatio = 2.0f;
    static constexpr uint32_t kFirstRuns = 2;

    /// Whether to hand out a run of `count` indices; `floor_ns` is the least that handing out costs
    /// now, so a run whose work on the calling thread is below it stays there without a probe.
    bool HandOut(int count, float floor_ns);
    /// What a run took from its first chunk's start to its last chunk's end, per index.
    void Record(bool handed_out, float ns_per_index);

    /// Recent time per index of each way, negative while unmeasured.
    float inlineNs() const { return _inline_ns; }
    float sharedNs() const { return _shared_ns; }

private:
    float _inline_ns = -1.0f;
    float _shared_ns = -1.0f;
    uint32_t _inline_runs = 0, _shared_runs = 0;  // counted up to kFirstRuns
    uint32_t _runs = 0;  // runs decided since both ways were measured
};

}  // namespace hd
