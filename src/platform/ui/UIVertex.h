#pragma once
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace hd {

/// One vertex of a widget's mesh, in the widget's own rect space.
struct UIVertex {
    Vector3 position;
    Color color = Color::white();
    Vector2 uv;
};

/// A widget mesh: a plain triangle list. Quads are six vertices, top left, top right, bottom
/// right, bottom right, bottom left, top left, so vertices 0, 1 and 5 of each quad are its top.
using UIMesh = std::vector<UIVertex>;

/// Appends a quad from `min` (lower left) to `max` with the uv rectangle `uv_min`..`uv_max`.
inline void AddQuad(UIMesh& mesh, Vector2 min, Vector2 max, Vector2 uv_min, Vector2 uv_max, Color color) {
    const UIVertex tl{{min.x, max.y, 0}, color, {uv_min.x, uv_max.y}};
    const UIVertex tr{{max.x, max.y, 0}, color, {uv_max.x, uv_max.y}};
    const UIVertex br{{max.x, min.y, 0}, color, {uv_max.x, uv_min.y}};
    const UIVertex bl{{min.x, min.y, 0}, color, {uv_min.x, uv_min.y}};
    mesh.insert(mesh.end(), {tl, tr, br, br, bl, tl});
}

}  // namespace hd
