#pragma once
// The drawing side of the renderer: GL in a window, nothing headless. Private to the render folder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/FramePlan.h"

namespace hd {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool isNull() const = 0;
    /// Draws the plan into the frame image and shows it in the window.
    virtual void Draw(const FramePlan& plan, int width, int height) = 0;
    /// The last frame drawn as RGB rows from the top; false when there is none.
    virtual bool ReadFrame(std::vector<uint8_t>& rgb, int& width, int& height) = 0;
};

/// Needs the window's GL 3.3 core context to be current; null with `error` set if it cannot start.
std::unique_ptr<RenderBackend> CreateGLBackend(std::string* error);

}  // namespace hd
