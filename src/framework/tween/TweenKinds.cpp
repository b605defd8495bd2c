/*
 * Connects the alpha, colour and position tweens to what they change. FindTargets picks the target
 * and can take the starting values from it, Apply writes a value, and OnCloned makes a copy work
 * on its own objects.
 */
#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "framework/tween/Tween_Alpha.h"
#include "framework/tween/Tween_Color.h"
#include "framework/tween/Tween_Position.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace NUK {
namespace {

// The renderer's own material; templates have none yet (their clones look it up).
std::shared_ptr<hd::Material> RendererMaterial(const hd::Component& c) {
    if (c.gameObject()->isTemplate()) return nullptr;
    auto* r = c.GetComponent<hd::Renderer>();
    return r ? r->material() : nullptr;
}

}  // namespace

// Searches only if no target is set, in a fixed order: canvas group, then graphic, then the
// renderer's material. The same order decides which one is read here and written in Apply.
void Tween_Alpha::FindTargets(bool take_values) {
    if (!_canvas_group && !_graphic && !_material) {
        _canvas_group = gameObject()->GetComponentInChildren<hd::CanvasGroup>(true);
        if (!_canvas_group) _graphic = GetComponent<hd::Graphic>();
        if (!_canvas_group && !_graphic) _material = RendererMaterial(*this);
    }
    if (!take_values) return;
    if (auto* g = _canvas_group.get())
        TakeValues(g->alpha());
    else if (auto* gr = _graphic.get())
        TakeValues(gr->color().a);
    else if (_material)
        TakeValues(_material->color().a);
}

void Tween_Alpha::Apply(float alpha) {
    // Finds a target that was not available earlier, as for a clone whose material was dropped;
    // false leaves from and to as they are.
    if (!_canvas_group && !_graphic && !_material) FindTargets(false);
    if (auto* g = _canvas_group.get()) {
        g->setAlpha(alpha);
    } else if (auto* gr = _graphic.get()) {
        // Only alpha changes: (1, 0.5, 0, 1) with alpha 0.3 becomes (1, 0.5, 0, 0.3).
        hd::Color c = gr->color();
        c.a = alpha;
        gr->setColor(c);
    } else if (_material) {
        hd::Color c = _material->color();
        c.a = alpha;
        _material->setColor(c);
    }
}

void Tween_Alpha::OnCloned(const hd::CloneMap& map) {
    map.Remap(_canvas_group);
    map.Remap(_graphic);
    // The copied pointer is the source object's material; without the reset, the clone would
    // change that one. The next Apply looks up its own.
    _material.reset();
}

void Tween_Color::FindTargets(bool take_values) {
    if (!_graphic && !_material) {
        _graphic = GetComponent<hd::Graphic>();
        if (!_graphic) _material = RendererMaterial(*this);
    }
    if (!take_values) return;
    if (_graphic)
        TakeValues(_graphic->color());
    else if (_material)
        TakeValues(_material->color());
}

// A graphic wins over a material, and a missing target is looked up first, without taking values.
void Tween_Color::Apply(hd::Color c) {
    if (!_graphic && !_material) FindTargets(false);
    if (auto* g = _graphic.get())
        g->setColor(c);
    else if (_material)
        _material->setColor(c);
}

void Tween_Color::OnCloned(const hd::CloneMap& map) {
    map.Remap(_graphic);
    _material.reset();
}

// A RectTransform gives its anchored x and y with the local z, and _is_world has no effect on it.
hd::Vector3 Tween_Position::Current() const {
    if (auto* rt = dynamic_cast<hd::RectTransform*>(transform())) {
        const hd::Vector2 a = rt->anchoredPosition();
        return {a.x, a.y, rt->localPosition().z};
    }
    return _is_world ? transform()->position() : transform()->localPosition();
}

void Tween_Position::FindTargets(bool take_values) {
    if (take_values) TakeValues(Current());
}

void Tween_Position::Apply(hd::Vector3 p) {
    // Frozen axes keep the present value: at (5, 7, 0) with y frozen, a target of (20, 30, 0)
    // becomes (20, 7, 0).
    const hd::Vector3 now = Current();
    if (_is_freeze_x) p.x = now.x;
    if (_is_freeze_y) p.y = now.y;
    if (_is_freeze_z) p.z = now.z;
    // Has to match the choice in Current, or frozen axes would mix coordinate spaces. Here z is
    // not written.
    if (auto* rt = dynamic_cast<hd::RectTransform*>(transform()))
        rt->setAnchoredPosition({p.x, p.y});
    else if (_is_world)
        transform()->setPosition(p);
    else
        transform()->setLocalPosition(p);
}

}  // namespace NUK
