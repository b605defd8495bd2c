#pragma once
#include <memory>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/math/Color.h"

/// A flat sprite of an effect (a flash, a ring, a bolt): a quad with a shape texture drawn by the
/// renderer on its object, which the tweens of the effect scale and colour. A billboard turns to
/// the main camera each late update; otherwise it keeps its object's rotation (a ring on the ground).
class EffectSprite final : public hd::ComponentT<EffectSprite> {
public:
    struct Def {
        std::string_view texture = "disc";
        hd::Color color = hd::Color::white();
        float size = 1.0f;
        bool additive = false;
        bool billboard = true;
    };
    /// Gives its object the quad and the renderer that draws it; false for an unknown texture.
    bool Setup(const Def& def);

    bool billboard = true;

    void LateUpdate() override;
};
