/*
 * Runs the per-frame rendering sequence and owns the back end that draws the result. Each frame
 * sets the shader time, advances the particles, builds the plan, lets the overlay planner add its
 * passes, counts statistics and hands the plan to the back end. The null back end goes through the
 * same steps and differs only in drawing nothing and having no frame to read. The overlay planner
 * is kept outside the renderer, so it can be set before one exists.
 */
#include "platform/render/RenderSystem.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/app/Screen.h"
#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "platform/render/FramePlanner.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Shader.h"

namespace hd {
namespace {

RenderSystem* g_current = nullptr;
RenderSystem::OverlayPlanner g_overlay;
// Registers a callback that drops the overlay planner, and whatever it captured, and restores the
// default render settings.
[[maybe_unused]] const bool kReset = ProcessState::Add("platform/render/RenderSystem", [] {
    g_overlay = nullptr;
    RenderSettings::Reset();
});

class NullBackend final : public RenderBackend {
public:
    bool isNull() const override { return true; }
    void Draw(const FramePlan&, int, int) override {}
    bool ReadFrame(std::vector<uint8_t>&, int&, int&) override { return false; }
};

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : _backend(std::move(backend)) {
    // One renderer at a time: the destructor clears the pointer, so the old one must be gone
    // before another is built.
    HD_ASSERT(g_current == nullptr);
    g_current = this;
    RenderSettings::Reset();
}

RenderSystem::~RenderSystem() {
    // The immediate draws and the plan are let go while the back end still exists; the back end
    // goes last.
    FramePlanner::ClearImmediate();
    _plan.Clear();
    _backend.reset();
    g_current = nullptr;
}

std::unique_ptr<RenderSystem> RenderSystem::CreateNull() {
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<RenderSystem>(new RenderSystem(std::make_unique<NullBackend>()));
}

std::unique_ptr<RenderSystem> RenderSystem::CreateGL(std::string* error) {
    auto backend = CreateGLBackend(error);
    if (!backend) return nullptr;
    return std::unique_ptr<RenderSystem>(new RenderSystem(std::move(backend)));
}

RenderSystem* RenderSystem::current() {
    return g_current;
}

void RenderSystem::SetOverlayPlanner(OverlayPlanner planner) {
    g_overlay = std::move(planner);
}

bool RenderSystem::hasOverlayPlanner() {
    return static_cast<bool>(g_overlay);
}

bool RenderSystem::isNull() const {
    return _backend->isNull();
}

void RenderSystem::OnRender() {
    const float t = Time::time();
    // At t = 10 this is (0.5, 10, 20, 30).
    Shader::SetGlobalVector("_Time", {t / 20.0f, t, t * 2.0f, t * 3.0f});
    // Must come before Build, so that the plan shows the particles as they are this frame.
    ParticleSystem::SimulateAll(Time::deltaTime());
    FramePlanner::Build(_plan);
    if (g_overlay) {
        // Taken before the planner runs: passes from this index on are the ones it appended.
        const auto planned = static_cast<std::ptrdiff_t>(_plan.cameras.size());
        g_overlay(_plan, Screen::width(), Screen::height());
        // The interface goes between the cameras drawn under it and those drawn over it.
        auto& passes = _plan.cameras;
        // With cameras A, B, C, interfacePass 2 and one appended pass U, the list A B C U becomes
        // A B U C. The order within each group is kept.
        std::rotate(passes.begin() + static_cast<std::ptrdiff_t>(_plan.interfacePass), passes.begin() + planned,
                    passes.end());
    }

    _stats = {};
    _stats.cameras = static_cast<int>(_plan.cameras.size());
    for (const CameraPass& pass : _plan.cameras)
        for (const DrawCall& call : pass.calls) {
            ++_stats.drawCalls;
            // A mesh call's count is its instances; other calls count vertices, six to a
            // particle's quad, so 600 is 100 particles.
            if (call.kind == eDrawKind::Mesh)
                _stats.instances += static_cast<int>(call.count);
            else
                _stats.particles += static_cast<int>(call.count / 6);
        }
    _backend->Draw(_plan, Screen::width(), Screen::height());
}

void RenderSystem::OnFrameEnd() {
    FramePlanner::ClearImmediate();
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!_backend->ReadFrame(rgb, w, h)) {
        Log::Error("render", "no frame to save to '{}': nothing was drawn (headless runs draw nothing)",
                   path);
        return false;
    }
    errno = 0;  // stb opens the file with fopen, which says why it could not
    if (!stbi_write_png(path.c_str(), w, h, 3, rgb.data(), w * 3)) {
        // errno still zero means that no system call reported a reason, so the general text is
        // used.
        Log::Error("render", "cannot write the screenshot '{}': {}", path,
                   errno ? std::strerror(errno) : "the PNG could not be written");
        return false;
    }
    return true;
}

}  // namespace hd
