/*
 * Polls the canvas size in Update against the size last seen, and walks the world's components
 * only when the two differ.
 */
#include "framework/screen/ScreenShapeWatch.h"

#include "framework/screen/CameraScaler.h"
#include "framework/screen/CanvasScalerController.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace NUK {

// The screen components apply for the shape they start on themselves.
void ScreenShapeWatch::Start() { _seen = hd::Canvas::screenSize(); }

void ScreenShapeWatch::Update() {
    const hd::Vector2 now = hd::Canvas::screenSize();
    if (now == _seen) return;
    // Without this store the sizes would differ again in the next frame and the walk would repeat.
    _seen = now;
    hd::World::current().ForEachComponent([](hd::Component* c) {
        if (auto* canvas = dynamic_cast<CanvasScalerController*>(c)) canvas->setEnabled(true);
        else if (auto* camera = dynamic_cast<CameraScaler*>(c)) camera->setEnabled(true);
    });
}

}  // namespace NUK
