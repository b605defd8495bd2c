#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/ui/UIVertex.h"

namespace hd {

class Canvas;
class RectTransform;

/// Base of every drawn widget: a colour, a mesh in rect space rebuilt when something changed,
/// and an optional part in hit tests.
class Graphic : public Component {
public:
    Color color() const { return _color; }
    void setColor(Color c);
    /// Whether the event system may stop at this widget.
    bool raycastTarget() const { return _raycast_target; }
    void setRaycastTarget(bool v) { _raycast_target = v; }

    RectTransform* rectTransform() const;
    /// The nearest canvas at or above this widget.
    Canvas* canvas() const;

    /// The mesh after the mesh effects, rebuilt if it is dirty or the rect changed size.
    const UIMesh& mesh();
    void SetVerticesDirty() { _dirty = true; }
    /// What the renderer binds: "" for plain white, else a texture key (see the renderer).
    virtual std::string textureKey() const { return {}; }
    /// Whether the mesh must be rebuilt for reasons of its own (a font texture that was refilled).
    virtual bool NeedsRebuild() const { return false; }
    /// Whether a screen point (canvas world space) hits this widget.
    virtual bool Raycast(Vector2 screen_point) const;

    /// A tint multiplied into the colour when drawing, faded over `duration` unscaled seconds.
    void CrossFadeColor(Color target, float duration);
    Color tint() const { return _tint; }
    /// Multiplied into the mesh's vertex colours when drawing: the tint and the canvas groups' alpha.
    Color DrawMultiplier() const;

    void OnEnable() override { _dirty = true; }
    void Update() override;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    /// Builds the widget's own mesh; by default a quad over its rect in its colour.
    virtual void OnPopulateMesh(UIMesh& mesh);

private:
    Color _color = Color::white();
    bool _raycast_target = true;
    bool _dirty = true;
    UIMesh _mesh;
    Rect _mesh_rect;
    Color _tint = Color::white();
    Color _tint_from = Color::white();
    Color _tint_to = Color::white();
    float _tint_time = 0.0f;
    float _tint_duration = 0.0f;
};

}  // namespace hd
