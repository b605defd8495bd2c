#pragma once
#include "framework/tween/Tween_Material.h"

namespace NUK {

/// Colours the renderer on the object through its material colour (the engine draws sprites in
/// the world with plain renderers, so this is the renderer case of the colour tweens).
class Tween_SpriteRendererColor : public Tween_MaterialValue<Tween_SpriteRendererColor, hd::Color> {
public:
    Tween_SpriteRendererColor() : Tween_MaterialValue(hd::Color::black(), hd::Color::black(), "_Color") {}
    void Write(hd::Material& m, hd::Color c) { m.SetColor(targetPropertyName(), c); }
    hd::Color Read(const hd::Material& m) { return m.GetColor(targetPropertyName()); }
};

}  // namespace NUK
