#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace hd {

/// Scales a canvas so a layout made for the reference resolution fits the screen.
class CanvasScaler : public ComponentT<CanvasScaler> {
public:
    enum class eScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class eScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    eScaleMode uiScaleMode() const { return _scale_mode; }
    void setUiScaleMode(eScaleMode m) { _scale_mode = m; }
    Vector2 referenceResolution() const { return _reference_resolution; }
    void setReferenceResolution(Vector2 r) { _reference_resolution = r; }
    eScreenMatchMode screenMatchMode() const { return _match_mode; }
    void setScreenMatchMode(eScreenMatchMode m) { _match_mode = m; }
    /// 0 matches the width, 1 the height, values between blend them logarithmically.
    float matchWidthOrHeight() const { return _match; }
    void setMatchWidthOrHeight(float m) { _match = m; }
    float scaleFactor() const { return _constant_scale; }
    void setScaleFactor(float s) { _constant_scale = s; }

    /// Screen pixels per canvas unit on a screen of that size.
    float ScaleFactorFor(Vector2 screen) const;

private:
    eScaleMode _scale_mode = eScaleMode::ScaleWithScreenSize;
    Vector2 _reference_resolution{1080.0f, 1920.0f};
    eScreenMatchMode _match_mode = eScreenMatchMode::MatchWidthOrHeight;
    float _match = 0.0f;
    float _constant_scale = 1.0f;
};

}  // namespace hd
