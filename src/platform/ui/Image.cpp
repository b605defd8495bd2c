/*
 * Builds the mesh for a sprite or plain colour in the widget's rect, choosing the shape by image
 * type and, for filled images, by fill method. Setters store a value and mark the mesh dirty, and
 * the geometry is made at the next rebuild. Positions and texture coordinates are cut by the same
 * shares, so a partly filled image is cropped and not squeezed.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace hd {

void Image::setSprite(std::shared_ptr<const Sprite> s) {
    _sprite = std::move(s);
    SetVerticesDirty();
}
void Image::setType(eType t) {
    _type = t;
    SetVerticesDirty();
}
void Image::setFillMethod(eFillMethod m) {
    _fill_method = m;
    SetVerticesDirty();
}
void Image::setFillOrigin(FillOrigin o) {
    _fill_origin = o;
    SetVerticesDirty();
}
void Image::setFillAmount(float amount) {
    // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and
    // costs no rebuild.
    amount = Mathf::Clamp01(amount);
    if (amount == _fill_amount) return;
    _fill_amount = amount;
    SetVerticesDirty();
}
void Image::setFillClockwise(bool v) {
    _fill_clockwise = v;
    SetVerticesDirty();
}

std::string Image::textureKey() const { return _sprite ? "sprite:" + _sprite->texture : std::string(); }

void Image::OnPopulateMesh(UIMesh& mesh) {
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    const Rect uv = _sprite ? _sprite->uv : Rect{0, 0, 1, 1};
    switch (_type) {
        case eType::Simple: AddQuad(mesh, r.min(), r.max(), uv.min(), uv.max(), color()); break;
        case eType::Sliced: PopulateSliced(mesh, r, uv); break;
        case eType::Filled:
            if (_fill_method == eFillMethod::Radial360)
                PopulateRadial(mesh, r, uv);
            else
                PopulateFilled(mesh, r, uv);
            break;
    }
}

// Draws a 3 by 3 grid in which the corners keep the border's size and the middle row and column
// stretch. Without a sprite of positive size the border shares cannot be computed, so one plain
// quad is drawn.
void Image::PopulateSliced(UIMesh& mesh, Rect r, Rect uv) const {
    if (!_sprite || _sprite->size.x <= 0.0f || _sprite->size.y <= 0.0f) {
        AddQuad(mesh, r.min(), r.max(), uv.min(), uv.max(), color());
        return;
    }
    // Used as x left, y bottom, z right and w top, in the same units as the sprite's size.
    const Vector4 b = _sprite->border;
    // Borders shrink evenly when the rect is smaller than both of them.
    const float sx = std::min(1.0f, (b.x + b.z) > 0 ? r.width / (b.x + b.z) : 1.0f);
    const float sy = std::min(1.0f, (b.y + b.w) > 0 ? r.height / (b.y + b.w) : 1.0f);
    // Left and right borders of 20 in a rect 30 wide give sx = 0.75, so each becomes 15 and the
    // middle column has no width.
    const float xs[4] = {r.xMin(), r.xMin() + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
    // Texture cuts use the unshrunk border: 20 of a sprite 100 wide is 0.2 of the uv width,
    // however small the rect is.
    const float us[4] = {uv.xMin(), uv.xMin() + uv.width * b.x / _sprite->size.x,
                         uv.xMax() - uv.width * b.z / _sprite->size.x, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + uv.height * b.y / _sprite->size.y,
                         uv.yMax() - uv.height * b.w / _sprite->size.y, uv.yMax()};
    for (int yi = 0; yi < 3; ++yi)
        for (int xi = 0; xi < 3; ++xi) {
            // Skips cells without area, such as those of a missing border or a collapsed middle.
            if (xs[xi + 1] <= xs[xi] || ys[yi + 1] <= ys[yi]) continue;
            AddQuad(mesh, {xs[xi], ys[yi]}, {xs[xi + 1], ys[yi + 1]}, {us[xi], vs[yi]}, {us[xi + 1], vs[yi + 1]},
                    color());
        }
}

void Image::PopulateFilled(UIMesh& mesh, Rect r, Rect uv) const {
    if (_fill_amount <= 0.0f) return;
    Vector2 min = r.min(), max = r.max(), uv_min = uv.min(), uv_max = uv.max();
    const float f = _fill_amount;
    if (_fill_method == eFillMethod::Horizontal) {
        if (_fill_origin == 1) {
            // The right edge stays and the left one moves: for x from 0 to 200 and f = 0.25 the
            // quad starts at 150, and its texture at 0.75 of the uv width. An origin other than 1
            // fills from the left, or from the bottom when vertical.
            min.x = Mathf::LerpUnclamped(r.xMax(), r.xMin(), f);
            uv_min.x = Mathf::LerpUnclamped(uv.xMax(), uv.xMin(), f);
        } else {
            max.x = Mathf::LerpUnclamped(r.xMin(), r.xMax(), f);
            uv_max.x = Mathf::LerpUnclamped(uv.xMin(), uv.xMax(), f);
        }
    } else {
        if (_fill_origin == 1) {
            min.y = Mathf::LerpUnclamped(r.yMax(), r.yMin(), f);
            uv_min.y = Mathf::LerpUnclamped(uv.yMax(), uv.yMin(), f);
        } else {
            max.y = Mathf::LerpUnclamped(r.yMin(), r.yMax(), f);
            uv_max.y = Mathf::LerpUnclamped(uv.yMin(), uv.yMax(), f);
        }
    }
    AddQuad(mesh, min, max, uv_min, uv_max, color());
}

// Draws the filled share as a fan of separate triangles around the rect's centre, each with its
// outer corners on the rect's border.
void Image::PopulateRadial(UIMesh& mesh, Rect r, Rect uv) const {
    if (_fill_amount <= 0.0f) return;
    constexpr int kSegments = 64;
    const Vector2 c = r.center();
    // Start angle by origin (bottom, right, top, left), measured from +x counter-clockwise.
    const float start = (-90.0f + 90.0f * static_cast<float>(std::clamp(_fill_origin, 0, 3))) * Mathf::Deg2Rad;
    // A clockwise fill turns by a negative angle: a quarter from the bottom runs from -90 to -180
    // degrees, which is the left side.
    const float sweep = 2.0f * Mathf::PI * _fill_amount * (_fill_clockwise ? -1.0f : 1.0f);
    // Segments grow with the share, so their angle stays about the same: a quarter takes 16 and a
    // full turn 64.
    const int steps = std::max(1, static_cast<int>(std::ceil(kSegments * _fill_amount)));
    // Follows a ray from the centre to the side it meets first. In a 200 by 100 rect at 45
    // degrees, tx is about 141 and ty about 71, so it ends on the top side, at (50, 50) from the
    // centre.
    auto edge_point = [&](float angle) {
        const Vector2 d{std::cos(angle), std::sin(angle)};
        const float hx = r.width * 0.5f, hy = r.height * 0.5f;
        // A ray almost parallel to a pair of sides never reaches them; infinity leaves the choice
        // to the other pair.
        const float tx = std::abs(d.x) > 1e-6f ? hx / std::abs(d.x) : Mathf::Infinity;
        const float ty = std::abs(d.y) > 1e-6f ? hy / std::abs(d.y) : Mathf::Infinity;
        return c + d * std::min(tx, ty);
    };
    // Texture coordinates follow from the point's relative place in the rect; a rect without width
    // or height uses 0 to avoid dividing by it.
    auto make = [&](Vector2 p) {
        const float u = r.width > 0 ? (p.x - r.xMin()) / r.width : 0.0f;
        const float v = r.height > 0 ? (p.y - r.yMin()) / r.height : 0.0f;
        return UIVertex{{p.x, p.y, 0.0f}, color(), {uv.xMin() + u * uv.width, uv.yMin() + v * uv.height}};
    };
    for (int i = 0; i < steps; ++i) {
        const float a0 = start + sweep * static_cast<float>(i) / steps;
        // The next step computes its a0 by the same expression, so neighbouring triangles share an
        // edge exactly.
        const float a1 = start + sweep * static_cast<float>(i + 1) / steps;
        mesh.push_back(make(c));
        mesh.push_back(make(edge_point(a0)));
        mesh.push_back(make(edge_point(a1)));
    }
}

}  // namespace hd
