#pragma once
#include "framework/tween/SimpleEasing.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/ScrollRect.h"

namespace NUK {

/// Snaps a scroll view to one of its content's children: on release it predicts where the
/// content is heading and eases the nearest child to the centre.
class UGUICenterOnChild : public hd::ComponentT<UGUICenterOnChild>,
                          public hd::IBeginDragHandler,
                          public hd::IEndDragHandler {
public:
    hd::ScrollRect* scrollRect() const { return _scroll_rect.get(); }
    void setScrollRect(hd::ScrollRect* s) { _scroll_rect = s; }
    hd::LayoutGroup* layoutGroup() const { return _layout_group.get(); }
    void setLayoutGroup(hd::LayoutGroup* g) { _layout_group = g; }
    SimpleEasing* easing() const { return _easing.get(); }
    void setEasing(SimpleEasing* e) { _easing = e; }
    float velocityCoefficient() const { return _velocity_coefficient; }
    void setVelocityCoefficient(float c) { _velocity_coefficient = c; }
    hd::GameObject* centeredObject() const { return _centered_object.get(); }

    /// Centres a child of the content, at once or by easing.
    void setCenter(hd::GameObject* center_object, bool immediate);
    /// Centres the child nearest to where the content is heading; with no children, clears.
    void Recenter();

    void Awake() override;
    void OnBeginDrag(hd::PointerEventData& e) override;
    void OnEndDrag(hd::PointerEventData& e) override;
    void OnCloned(const hd::CloneMap& map) override;

private:
    void FindParts();

    hd::Ref<hd::ScrollRect> _scroll_rect;
    hd::Ref<hd::LayoutGroup> _layout_group;
    hd::Ref<SimpleEasing> _easing;
    float _velocity_coefficient = 0.2f;
    hd::Ref<hd::GameObject> _centered_object;
};

}  // namespace NUK
