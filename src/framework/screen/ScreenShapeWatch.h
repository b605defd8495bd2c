#pragma once
#include "platform/core/Component.h"
#include "platform/math/Vector2.h"

namespace NUK {

/// Fits the screen to a new shape: when the screen's size changes (the window resized, full screen
/// toggled), every CanvasScalerController and CameraScaler is switched on again, so each applies
/// its rule once more in its next frame and switches itself off, as after it first started.
/// One lives beside the game's first scene.
class ScreenShapeWatch : public hd::ComponentT<ScreenShapeWatch> {
public:
    void Start() override;
    void Update() override;

private:
    hd::Vector2 _seen;
};

}  // namespace NUK
