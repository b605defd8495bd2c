#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/app/EngineSystem.h"
#include "platform/core/World.h"

namespace hd {

class AudioSystem;
class PhysicsWorld;

/// The player loop over one World: fixed steps, then Update, LateUpdate, drawing and the
/// frame's destructions. The Application drives it from a clock; tests drive it directly.
class Engine {
public:
    /// Fixed steps one frame may run before the rest of the lag is dropped.
    static constexpr int kMaxFixedStepsPerFrame = 8;

    Engine();
    ~Engine();
    static Engine* current();

    World& world() { return *_world; }
    /// The physics world, stepped in each fixed step after the components' FixedUpdate.
    PhysicsWorld& physics() { return *_physics; }
    /// Sound output; on the null device until the application opens the sound card.
    AudioSystem& audio() { return *_audio; }
    /// Systems run in the order added; the engine does not own them.
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);

    /// One frame after `real_delta` seconds of the run's clock, which reads `real_now`.
    void Frame(double real_now, double real_delta);
    /// One frame on the virtual clock: one target-frame interval later.
    void StepFrame();
    /// Virtual-clock frames covering at least `seconds`.
    void Simulate(double seconds);
    double clock() const { return _clock; }

private:
    std::unique_ptr<PhysicsWorld> _physics;
    std::unique_ptr<AudioSystem> _audio;
    std::unique_ptr<World> _world;
    std::vector<EngineSystem*> _systems;
    double _fixed_lag = 0.0;
    uint64_t _loops_seen = 0;  // of the default job pool, after the last fixed step
    double _clock = 0.0;
};

}  // namespace hd
