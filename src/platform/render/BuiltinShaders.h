#pragma once
#include <memory>
#include <vector>

#include "platform/render/Shader.h"

namespace hd {

/// The engine's own shaders (lit flat colour, transparent, toon with outline, unlit, sky gradient,
/// particles, blob shadow).
struct BuiltinShaders {
    static std::vector<std::shared_ptr<Shader>> Create();
    /// The soft round sprite particles use when no texture is given.
    static std::shared_ptr<Texture2D> ParticleSprite();
};

}  // namespace hd
