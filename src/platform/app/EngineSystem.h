#pragma once

namespace hd {

/// A platform subsystem (input, physics, rendering, audio) hooked into the engine loop.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Start of a frame, after the platform's events were read.
    virtual void OnFrameBegin() {}
    /// Inside each fixed step, after the components' FixedUpdate (the physics step and its messages).
    virtual void OnFixedStep() {}
    /// After LateUpdate (drawing).
    virtual void OnRender() {}
    /// After the frame's destructions were flushed.
    virtual void OnFrameEnd() {}
};

}  // namespace hd
