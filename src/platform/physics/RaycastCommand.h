#pragma once
#include "platform/jobs/JobSystem.h"
#include "platform/jobs/NativeArray.h"
#include "platform/physics/Physics.h"

namespace hd {

/// One ray of a batch: the same rules as Physics::Raycast (nearest hit only).
struct RaycastCommand {
    Vector3 from;
    Vector3 direction;
    float distance = Mathf::Infinity;
    int layerMask = Physics::kDefaultRaycastLayers;
    /// Only the nearest hit is reported; values above 1 are treated as 1.
    int maxHits = 1;
    QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;

    /// Runs commands[i] into results[i] on the worker threads, `min_commands_per_job` rays per
    /// chunk, after `depends_on`. A ray that hits nothing leaves its result untouched. Both arrays
    /// must outlive the job; the world completes it before it steps or a collider changes.
    static JobHandle ScheduleBatch(const NativeArray<RaycastCommand>& commands, NativeArray<RaycastHit>& results,
                                   int min_commands_per_job, JobHandle depends_on = {});
    /// The same on a given pool (benchmarks compare thread counts), for the first `count` commands
    /// only when `count` is not negative (a buffer sized for the most, partly in use).
    static JobHandle ScheduleBatch(JobSystem& pool, const NativeArray<RaycastCommand>& commands,
                                   NativeArray<RaycastHit>& results, int min_commands_per_job,
                                   JobHandle depends_on = {}, int count = -1);
};

}  // namespace hd
