#pragma once
#include "platform/math/Color.h"
#include "platform/ui/BaseMeshEffect.h"

namespace NUK {

/// A vertical gradient inside every character of the text on its object: each glyph's top
/// vertices (0, 1, 5) take `top` and its bottom ones (2, 3, 4) `bottom`.
class GradationText : public hd::ComponentT<GradationText, hd::BaseMeshEffect> {
public:
    hd::Color top() const { return _top; }
    void setTop(hd::Color c);
    hd::Color bottom() const { return _bottom; }
    void setBottom(hd::Color c);
    void ModifyMesh(hd::UIMesh& mesh) override;

private:
    hd::Color _top = hd::Color::white();
    hd::Color _bottom = hd::Color::white();
};

}  // namespace NUK
