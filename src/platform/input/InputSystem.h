#pragma once
#include "platform/app/EngineSystem.h"

namespace hd {

/// Hooks Input into the loop: each frame begins by applying that frame's events.
class InputSystem final : public EngineSystem {
public:
    /// Starts from a clean input state.
    InputSystem();
    ~InputSystem() override;
    void OnFrameBegin() override;
};

}  // namespace hd
