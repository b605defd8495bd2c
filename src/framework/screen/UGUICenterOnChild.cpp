/*
 * Moves a scroll view's content to bring a chosen child into place. The start of a drag stops a
 * running easing; its end calls Recenter, which picks a child from position and velocity and hands
 * it to setCenter. That method converts the child's position into a content position and sets it
 * directly or through the easing.
 */
#include "framework/screen/UGUICenterOnChild.h"

#include "platform/core/CloneMap.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/ui/RectTransform.h"

namespace NUK {

// Fills only empty references, so parts set from outside are kept. The scroll rect comes first
// because the layout group is looked up on its content.
void UGUICenterOnChild::FindParts() {
    if (!_scroll_rect) _scroll_rect = GetComponent<hd::ScrollRect>();
    if (!_layout_group)
        if (hd::ScrollRect* s = _scroll_rect.get(); s && s->content())
            _layout_group = s->content()->gameObject()->GetComponent<hd::LayoutGroup>();
    if (!_easing) _easing = GetComponent<SimpleEasing>();
}

void UGUICenterOnChild::Awake() { FindParts(); }

void UGUICenterOnChild::setCenter(hd::GameObject* center_object, bool immediate) {
    FindParts();
    // Recorded before the checks below, so centeredObject() reports this object even if nothing
    // can be moved.
    _centered_object = center_object;
    hd::ScrollRect* scroll = _scroll_rect.get();
    auto* child = center_object ? dynamic_cast<hd::RectTransform*>(center_object->transform()) : nullptr;
    hd::RectTransform* content = scroll ? scroll->content() : nullptr;
    if (!scroll || !child || !content) return;
    const hd::RectOffset padding = _layout_group ? _layout_group->padding() : hd::RectOffset{};
    const hd::Vector2 at = child->anchoredPosition();
    const hd::Vector2 size = child->size();
    hd::Vector2 target;
    // Example: left padding 20, child at x 320 and width 200 give 20 - 320 + 100 = -200. With both
    // axes enabled, horizontal wins and y goes to 0.
    if (scroll->horizontal())
        target = {static_cast<float>(padding.left) - at.x + size.x / 2.0f, 0.0f};
    else if (scroll->vertical())
        target = {0.0f, -at.y - static_cast<float>(padding.top) - size.y / 2.0f};
    scroll->StopMovement();
    if (immediate) {
        content->setAnchoredPosition(target);
        return;
    }
    if (SimpleEasing* e = _easing.get()) {
        // The easing moves the local position; shift the anchored target by the anchor point.
        const hd::Vector3 lp = content->localPosition();
        // Example: local x -150 and anchored x -200 differ by 50, so an anchored target of -300
        // becomes a local target of -250.
        const hd::Vector2 anchor = hd::Vector2{lp.x, lp.y} - content->anchoredPosition();
        e->StartEasing(content, {target.x + anchor.x, target.y + anchor.y, lp.z});
    } else {
        content->setAnchoredPosition(target);
    }
}

void UGUICenterOnChild::Recenter() {
    FindParts();
    hd::ScrollRect* scroll = _scroll_rect.get();
    hd::RectTransform* content = scroll ? scroll->content() : nullptr;
    hd::GameObject* nearest = nullptr;
    if (content) {
        const hd::RectOffset padding = _layout_group ? _layout_group->padding() : hd::RectOffset{};
        hd::Vector2 p = -content->anchoredPosition();
        if (scroll->vertical()) p.y -= static_cast<float>(padding.top);
        if (scroll->horizontal()) p.x += static_cast<float>(padding.left);
        // Has to be read before setCenter calls StopMovement. It is subtracted because content
        // moving left brings up children further right: -500 * 0.2 adds 100 to p.x.
        const hd::Vector2 v = scroll->velocity() * _velocity_coefficient;
        if (scroll->horizontal()) p.x -= v.x;
        if (scroll->vertical()) p.y -= v.y;
        float best = hd::Mathf::Infinity;
        for (int i = 0; i < content->childCount(); ++i) {
            auto* child = dynamic_cast<hd::RectTransform*>(content->GetChild(i));
            if (!child) continue;
            // Squared distances sort like real ones, and the strict comparison below keeps the
            // earlier child on a tie.
            const float d = (child->anchoredPosition() - p).sqrMagnitude();
            if (d < best) {
                best = d;
                nearest = child->gameObject();
            }
        }
    }
    if (nearest) {
        setCenter(nearest, false);
        return;
    }
    _centered_object.reset();
    if (SimpleEasing* e = _easing.get()) e->StopEasing();
}

void UGUICenterOnChild::OnBeginDrag(hd::PointerEventData&) {
    if (SimpleEasing* e = _easing.get()) e->StopEasing();
}

void UGUICenterOnChild::OnEndDrag(hd::PointerEventData&) { Recenter(); }

void UGUICenterOnChild::OnCloned(const hd::CloneMap& map) {
    map.Remap(_scroll_rect);
    map.Remap(_layout_group);
    map.Remap(_easing);
    map.Remap(_centered_object);
}

}  // namespace NUK
