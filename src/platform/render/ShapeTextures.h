#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/render/Texture2D.h"

namespace hd {

/// Particle and sprite textures drawn from shapes on first use (no image files): white shapes
/// with soft edges on a clear ground; the outlined ones have a dark rim, so a tint keeps the toon
/// outline. Names: disc, ring, star, spark, drop, bolt, arrow, arrowdown, puff. Main-thread only.
class ShapeTextures {
public:
    static constexpr int kSize = 64;
    /// The texture of that name, or null for an unknown one.
    static std::shared_ptr<Texture2D> Find(std::string_view name);
    static std::vector<std::string_view> Names();
};

}  // namespace hd
