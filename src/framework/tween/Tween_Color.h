#pragma once
#include "framework/tween/TweenValue.h"
#include "platform/core/Ref.h"
#include "platform/render/Material.h"
#include "platform/ui/Graphic.h"
#include <memory>

namespace NUK {

/// Colours the widget on the object, else its renderer's material colour.
class Tween_Color : public TweenValue<Tween_Color, hd::Color> {
public:
    Tween_Color() : TweenValue(hd::Color::black(), hd::Color::black()) {}
    hd::Graphic* graphic() const { return _graphic.get(); }
    void Apply(hd::Color c);
    void OnCloned(const hd::CloneMap& map) override;

protected:
    void FindTargets(bool take_values) override;

private:
    hd::Ref<hd::Graphic> _graphic;
    std::shared_ptr<hd::Material> _material;  // the renderer's own copy
};

}  // namespace NUK
