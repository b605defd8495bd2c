#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/EngineSystem.h"
#include "platform/render/FramePlan.h"

namespace hd {

class RenderBackend;

/// What the last frame drew.
struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;
    int particles = 0;
};

/// The renderer in the engine loop. After LateUpdate it sets the global shader values ("_Time"),
/// advances the particle systems and plans the frame; the GL back end then draws it, the null
/// back end (headless) does not, so a headless run behaves like a windowed one.
class RenderSystem final : public EngineSystem {
public:
    static std::unique_ptr<RenderSystem> CreateNull();
    /// Draws with OpenGL 3.3 into the current context; null (with `error`) if that fails.
    static std::unique_ptr<RenderSystem> CreateGL(std::string* error);
    ~RenderSystem() override;
    /// The live renderer, if any.
    static RenderSystem* current();

    void OnRender() override;
    void OnFrameEnd() override;

    bool isNull() const;
    const RenderStats& stats() const { return _stats; }
    /// The plan of the last frame (what each camera drew, in order).
    const FramePlan& lastPlan() const { return _plan; }
    /// Writes the last frame drawn as a PNG; false (with an error logged) when there is none
    /// (the null back end draws nothing) or the file cannot be written.
    bool SaveScreenshot(const std::string& path);

    /// Adds passes drawn over the cameras' (the UI), each frame after planning; cameras marked
    /// overInterface draw after them.
    using OverlayPlanner = std::function<void(FramePlan& plan, int width, int height)>;
    static void SetOverlayPlanner(OverlayPlanner planner);
    static bool hasOverlayPlanner();

private:
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend);
    std::unique_ptr<RenderBackend> _backend;
    FramePlan _plan;
    RenderStats _stats;
};

}  // namespace hd
