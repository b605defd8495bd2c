/*
 * Turns an array of rays into one parallel job that queries the current physics world. The short
 * overload forwards to the full one with the default pool. That one checks its input, readies the
 * world, schedules the job and hands its handle back to the world for tracking.
 */
#include "platform/physics/RaycastCommand.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"

namespace hd {

JobHandle RaycastCommand::ScheduleBatch(const NativeArray<RaycastCommand>& commands, NativeArray<RaycastHit>& results,
                                        int min_commands_per_job, JobHandle depends_on) {
    return ScheduleBatch(JobSystem::Default(), commands, results, min_commands_per_job, depends_on);
}

JobHandle RaycastCommand::ScheduleBatch(JobSystem& pool, const NativeArray<RaycastCommand>& commands,
                                        NativeArray<RaycastHit>& results, int min_commands_per_job,
                                        JobHandle depends_on, int count) {
    PhysicsWorld* world = PhysicsWorld::current();
    if (!world) {
        Log::Error("physics", "RaycastCommand.ScheduleBatch without a running engine");
        return depends_on;
    }
    // Compared with the whole command array, whatever `count` says: 100 commands with 50 results
    // are refused even for a count of 10.
    if (results.Length() < commands.Length()) {
        Log::Error("physics", "RaycastCommand.ScheduleBatch: {} results for {} commands", results.Length(),
                   commands.Length());
        return depends_on;
    }
    const int rays = count < 0 ? commands.Length() : std::min(count, commands.Length());
    // Runs on the calling thread before anything is scheduled, since the job sees the world only
    // as const.
    world->PrepareQueries();
    const RaycastCommand* in = commands.data();
    RaycastHit* out = results.data();
    const JobHandle batch = pool.Schedule(
        rays, std::max(1, min_commands_per_job),
        [world = static_cast<const PhysicsWorld*>(world), in, out](int i) {
            const RaycastCommand& c = in[i];
            RaycastHit hit;
            if (world->QueryRaycast(c.from, c.direction, c.distance, c.layerMask, c.triggers, &hit)) out[i] = hit;
        },
        depends_on);
    world->TrackBatch(batch);
    return batch;
}

}  // namespace hd
