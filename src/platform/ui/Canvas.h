#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace hd {

class RectTransform;
class Graphic;

/// The root of a widget tree. A screen-space canvas fills the screen: its rect is the screen
/// size divided by the scale factor and its world units are screen pixels (y up from the lower
/// left), so hit tests and drawing share one space. Canvases draw and take input in sorting
/// order, higher on top.
class Canvas : public ComponentT<Canvas> {
public:
    enum class eRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

    /// Pixel size of the screen the canvases fill (hd::Screen's).
    static Vector2 screenSize();
    /// Root canvases in the loaded scenes that are active and enabled, by sorting order (lowest first).
    static std::vector<Canvas*> ActiveRootCanvases();

    eRenderMode renderMode() const { return _render_mode; }
    void setRenderMode(eRenderMode mode) { _render_mode = mode; }
    /// Name of the camera (registered by its object name) that shows a camera-space canvas.
    const std::string& cameraName() const { return _camera_name; }
    void setCameraName(std::string name) { _camera_name = std::move(name); }
    float planeDistance() const { return _plane_distance; }
    void setPlaneDistance(float d) { _plane_distance = d; }
    int sortingOrder() const { return _sorting_order; }
    void setSortingOrder(int order) { _sorting_order = order; }
    /// Screen pixels per canvas unit (from the CanvasScaler, else 1).
    float scaleFactor() const { return _scale_factor; }
    bool isRootCanvas() const;
    Canvas* rootCanvas();

    /// Fits a root canvas to the screen and lays out its tree: rects, then layout groups.
    void UpdateLayout();
    /// Graphics under this canvas in drawing order (later ones on top), skipping inactive ones.
    std::vector<Graphic*> GraphicsInOrder() const;

    void Awake() override;
    void LateUpdate() override;

private:
    eRenderMode _render_mode = eRenderMode::ScreenSpaceOverlay;
    std::string _camera_name;
    float _plane_distance = 100.0f;
    int _sorting_order = 0;
    float _scale_factor = 1.0f;
};

}  // namespace hd
