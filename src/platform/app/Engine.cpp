#include "platform/app/Engine.h"

#include <algorithm>
#include <optional>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Assert.h"
#include "platform/core/Time.h"
#include "platform/jobs/JobSystem.h"
#include "platform/physics/PhysicsWorld.h"

namespace hd {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine() {
    HD_ASSERT(g_engine == nullptr);
    g_engine = this;
    Time::Reset();
    _physics = std::make_unique<PhysicsWorld>();
    AddSystem(_physics.get());
    _audio = std::make_unique<AudioSystem>();
    AddSystem(_audio.get());
    _world = std::make_unique<World>();
    _world->CreateScene("main");
}

Engine::~Engine() {
    _world.reset();  // its colliders and sound sources leave their systems first
    _audio.reset();
    _physics.reset();
    g_engine = nullptr;
}

Engine* Engine::current() { return g_engine; }

void Engine::AddSystem(EngineSystem* system) { _systems.push_back(system); }

void Engine::RemoveSystem(EngineSystem* system) { std::erase(_systems, system); }

void Engine::Frame(double real_now, double real_delta) {
    _clock = real_now;
    Time::BeginFrame(real_now, real_delta);
    for (EngineSystem* s : _systems) s->OnFrameBegin();

    // Fixed steps catch up with the scaled clock, a bounded number per frame.
    _fixed_lag += Time::deltaTime();
    const double step = Time::fixedDeltaTime();
    int steps = 0;
    while (_fixed_lag + 1e-9 >= step && steps < kMaxFixedStepsPerFrame) {
        Time::BeginFixedStep();
        // A step that started loops (the crowd's and the opponents' rays and loops) is followed
        // by one that will too: keep the workers awake through it, so its loops start without
        // a thread wake-up. Steps without loops leave the workers asleep.
        JobSystem* pool = JobSystem::DefaultIfMade();
        std::optional<JobSystem::AwakeScope> awake;
        if (pool && pool->loopCount() != _loops_seen) awake.emplace(*pool);
        _world->RunStarts();
        _world->RunFixedUpdate();
        for (EngineSystem* s : _systems) s->OnFixedStep();
        if (pool) _loops_seen = pool->loopCount();
        Time::EndFixedStep();
        _fixed_lag -= step;
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame) _fixed_lag = std::min(_fixed_lag, step);

    _world->RunStarts();
    _world->RunUpdate();
    _world->RunStarts();
    _world->RunLateUpdate();
    for (EngineSystem* s : _systems) s->OnRender();
    _world->FlushDestroyed();
    for (EngineSystem* s : _systems) s->OnFrameEnd();
    Time::EndFrame();
}

void Engine::StepFrame() {
    double dt = 1.0 / Time::targetFrameRate();
    Frame(_clock + dt, dt);
}

void Engine::Simulate(double seconds) {
    double end = _clock + seconds - 1e-9;
    while (_clock < end) StepFrame();
}

}  // namespace hd
