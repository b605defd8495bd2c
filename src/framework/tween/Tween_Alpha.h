#pragma once
#include "framework/tween/TweenValue.h"
#include "platform/core/Ref.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include <memory>

namespace NUK {

/// Fades the canvas group on the object or below it, else the object's widget colour alpha, else
/// the alpha of its renderer's material colour.
class Tween_Alpha : public TweenValue<Tween_Alpha, float> {
public:
    Tween_Alpha() : TweenValue(0.0f, 1.0f) {}
    hd::CanvasGroup* canvasGroup() const { return _canvas_group.get(); }
    hd::Graphic* graphic() const { return _graphic.get(); }
    void Apply(float alpha);
    void OnCloned(const hd::CloneMap& map) override;

protected:
    void FindTargets(bool take_values) override;

private:
    hd::Ref<hd::CanvasGroup> _canvas_group;
    hd::Ref<hd::Graphic> _graphic;
    std::shared_ptr<hd::Material> _material;  // the renderer's own copy
};

}  // namespace NUK
