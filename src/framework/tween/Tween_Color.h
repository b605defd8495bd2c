#pragma once
#include "framework/tween/TweenValue.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

namespace NUK {

/// Colours the widget on the object.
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
};

}  // namespace NUK
