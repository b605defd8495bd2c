#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "framework/tween/Tween_Alpha.h"
#include "framework/tween/Tween_Color.h"
#include "framework/tween/Tween_Position.h"
#include "platform/ui/RectTransform.h"

namespace NUK {

void Tween_Alpha::FindTargets(bool take_values) {
    if (!_canvas_group && !_graphic) {
        _canvas_group = gameObject()->GetComponentInChildren<hd::CanvasGroup>(true);
        if (!_canvas_group) _graphic = GetComponent<hd::Graphic>();
    }
    if (!take_values) return;
    if (auto* g = _canvas_group.get())
        TakeValues(g->alpha());
    else if (auto* gr = _graphic.get())
        TakeValues(gr->color().a);
}

void Tween_Alpha::Apply(float alpha) {
    if (!_canvas_group && !_graphic) FindTargets(false);
    if (auto* g = _canvas_group.get()) {
        g->setAlpha(alpha);
    } else if (auto* gr = _graphic.get()) {
        hd::Color c = gr->color();
        c.a = alpha;
        gr->setColor(c);
    }
}

void Tween_Alpha::OnCloned(const hd::CloneMap& map) {
    map.Remap(_canvas_group);
    map.Remap(_graphic);
}

void Tween_Color::FindTargets(bool take_values) {
    if (!_graphic) _graphic = GetComponent<hd::Graphic>();
    if (take_values && _graphic) TakeValues(_graphic->color());
}

void Tween_Color::Apply(hd::Color c) {
    if (!_graphic) FindTargets(false);
    if (auto* g = _graphic.get()) g->setColor(c);
}

void Tween_Color::OnCloned(const hd::CloneMap& map) { map.Remap(_graphic); }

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
    const hd::Vector3 now = Current();
    if (_is_freeze_x) p.x = now.x;
    if (_is_freeze_y) p.y = now.y;
    if (_is_freeze_z) p.z = now.z;
    if (auto* rt = dynamic_cast<hd::RectTransform*>(transform()))
        rt->setAnchoredPosition({p.x, p.y});
    else if (_is_world)
        transform()->setPosition(p);
    else
        transform()->setLocalPosition(p);
}

}  // namespace NUK
