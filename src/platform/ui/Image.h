#pragma once
#include <memory>

#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace hd {

/// A sprite (or plain colour) over the rect: whole, nine-sliced by the sprite's border, or
/// partly filled for gauges.
class Image : public ComponentT<Image, Graphic> {
public:
    enum class eType { Simple = 0, Sliced = 1, Filled = 2 };
    enum class eFillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
    /// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    using FillOrigin = int;

    const std::shared_ptr<const Sprite>& sprite() const { return _sprite; }
    void setSprite(std::shared_ptr<const Sprite> s);
    eType type() const { return _type; }
    void setType(eType t);
    eFillMethod fillMethod() const { return _fill_method; }
    void setFillMethod(eFillMethod m);
    FillOrigin fillOrigin() const { return _fill_origin; }
    void setFillOrigin(FillOrigin o);
    /// Share of the image shown when filled, clamped to [0, 1].
    float fillAmount() const { return _fill_amount; }
    void setFillAmount(float amount);
    bool fillClockwise() const { return _fill_clockwise; }
    void setFillClockwise(bool v);

    std::string textureKey() const override;

protected:
    void OnPopulateMesh(UIMesh& mesh) override;

private:
    void PopulateSliced(UIMesh& mesh, Rect r, Rect uv) const;
    void PopulateFilled(UIMesh& mesh, Rect r, Rect uv) const;
    void PopulateRadial(UIMesh& mesh, Rect r, Rect uv) const;

    std::shared_ptr<const Sprite> _sprite;
    eType _type = eType::Simple;
    eFillMethod _fill_method = eFillMethod::Horizontal;
    FillOrigin _fill_origin = 0;
    float _fill_amount = 1.0f;
    bool _fill_clockwise = true;
};

/// An invisible widget that only catches the pointer, so what lies under it gets nothing.
class BlockingGraphic : public ComponentT<BlockingGraphic, Graphic> {
protected:
    void OnPopulateMesh(UIMesh&) override {}
};

}  // namespace hd
