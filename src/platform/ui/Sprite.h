#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"

namespace hd {

/// A region of a texture that images draw.
struct Sprite {
    std::string name;
    std::string texture;  // texture file under the assets folder
    Rect uv{0, 0, 1, 1};  // normalised, v up
    Vector2 size;         // pixels
    Vector4 border;       // pixels kept unscaled by sliced images: left, bottom, right, top
};

/// Texture names of this prefix are shape textures (ShapeTextures), not files.
inline constexpr std::string_view kShapeTexturePrefix = "shape:";

/// Named sprites of the loaded atlases, and "shape/<name>" for each shape texture (its border a
/// half size less a pixel, so a sliced disc is a panel with round corners). An atlas file is JSON:
///   {"texture": "ui/atlas_main.png", "width": 512, "height": 512,
///    "sprites": {"button": {"rect": [x, y, w, h], "border": [l, b, r, t]}}}
/// with rects in pixels from the texture's lower left corner.
class SpriteAtlas {
public:
    /// Reads an atlas file and registers its sprites as "<atlas>/<sprite>"; false (logged) on a
    /// broken file, which then registers nothing.
    static bool Load(const std::string& path, const std::string& atlas_name);
    static void Register(const std::string& full_name, std::shared_ptr<const Sprite> sprite);
    /// The sprite "<atlas>/<sprite>", or null.
    static std::shared_ptr<const Sprite> Find(std::string_view full_name);
    static void Clear();
};

}  // namespace hd
