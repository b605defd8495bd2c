#pragma once
// The window the drawing benchmarks draw in: one for every run, as the game has one, opened on
// first use at 540 x 960 and closed after the runs (CloseBenchWindow) or for a headless case.
#include <memory>
#include <string>

#include "platform/app/AppBackend.h"
#include "platform/render/RenderSystem.h"

struct BenchWindow {
    std::unique_ptr<hd::AppBackend> window;
    std::unique_ptr<hd::RenderSystem> renderer;  // after the window: destroyed first
    std::string error;
};

inline std::unique_ptr<BenchWindow>& BenchWindowSlot() {
    static std::unique_ptr<BenchWindow> slot;
    return slot;
}

/// The window and its GL renderer; `renderer` is null (and `error` says why) without a display.
inline BenchWindow& OpenBenchWindow() {
    auto& slot = BenchWindowSlot();
    if (slot) return *slot;
    slot = std::make_unique<BenchWindow>();
    slot->window = hd::AppBackend::CreateWindow({540, 960, false, false}, &slot->error);
    if (slot->window) slot->renderer = hd::RenderSystem::CreateGL(&slot->error);
    return *slot;
}

inline void CloseBenchWindow() { BenchWindowSlot().reset(); }
