/*
 * Keeps a widget's mesh cached and rebuilds it only on demand, when it is next asked for. Setters
 * just mark it dirty; the rebuild lets the widget fill the mesh and then passes it through the
 * enabled mesh effects. The fading tint stays outside the mesh and is applied when drawing, so a
 * fade causes no rebuild.
 */
#include "platform/ui/Graphic.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace hd {

void BaseMeshEffect::SetGraphicDirty() {
    if (auto* g = GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Graphic::setColor(Color c) {
    if (c == _color) return;
    _color = c;
    _dirty = true;
}

RectTransform* Graphic::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

const UIMesh& Graphic::mesh() {
    const RectTransform* rt = rectTransform();
    const Rect r = rt ? rt->rect() : Rect{};
    // The rect is compared here because layout can change it without marking the widget dirty.
    if (!_dirty && r == _mesh_rect && !NeedsRebuild()) return _mesh;
    _mesh.clear();
    _mesh_rect = r;
    OnPopulateMesh(_mesh);
    std::vector<BaseMeshEffect*> effects;
    gameObject()->GetComponents(effects);
    for (BaseMeshEffect* e : effects)
        if (e->enabled()) e->ModifyMesh(_mesh);
    // Cleared last, so an effect that marks the graphic dirty while modifying the mesh does not
    // force another rebuild.
    _dirty = false;
    return _mesh;
}

void Graphic::OnPopulateMesh(UIMesh& mesh) {
    const Rect r = rectTransform() ? rectTransform()->rect() : Rect{};
    AddQuad(mesh, r.min(), r.max(), {0, 0}, {1, 1}, _color);
}

bool Graphic::Raycast(Vector2 screen_point) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->ContainsWorldPoint({screen_point.x, screen_point.y, 0.0f});
}

void Graphic::CrossFadeColor(Color target, float duration) {
    // Starting from the current tint lets a new fade take over from a running one without a jump.
    _tint_from = _tint;
    _tint_to = target;
    _tint_time = 0.0f;
    _tint_duration = duration;
    if (duration <= 0.0f) _tint = target;
}

void Graphic::Update() {
    if (_tint == _tint_to) return;
    _tint_time += Time::unscaledDeltaTime();
    // 0.05 s into a fade of 0.2 s gives t = 0.25; from 1 on the exact target is taken, which ends
    // the fade at the test above.
    const float t = _tint_duration > 0.0f ? _tint_time / _tint_duration : 1.0f;
    _tint = t >= 1.0f ? _tint_to : Color::Lerp(_tint_from, _tint_to, t);
}

Color Graphic::DrawMultiplier() const {
    Color c = _tint;
    c.a *= CanvasGroup::AlphaFor(gameObject());
    return c;
}

}  // namespace hd
